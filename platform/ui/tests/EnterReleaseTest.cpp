#include "platform/ui/EnterRelease.h"

#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

TEST(EnterRelease, RunsOnceForAPressAndReleaseInTheBox)
{
    QLineEdit box;
    int runs = 0;
    platform::ui::onEnterReleased(&box, [&] { ++runs; });

    QTest::keyClick(&box, Qt::Key_Return);
    QTest::keyClick(&box, Qt::Key_Enter);
    EXPECT_EQ(runs, 2);

    // A release whose press happened elsewhere (the box that the action opened).
    QTest::keyRelease(&box, Qt::Key_Return);
    EXPECT_EQ(runs, 2);

    // Other keys still type.
    QTest::keyClicks(&box, QStringLiteral("ab"));
    EXPECT_EQ(box.text(), QStringLiteral("ab"));
    EXPECT_EQ(runs, 2);
}

} // namespace
