// A password box shows "*" for every typed character on every style.
#include "platform/ui/PasswordBox.h"

#include <QApplication>
#include <QLineEdit>
#include <QProxyStyle>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>

#include <gtest/gtest.h>
#include <memory>

namespace {

// Parameterised by QStyleFactory key.
class PasswordBoxStyle : public ::testing::TestWithParam<const char*> {};

TEST_P(PasswordBoxStyle, MasksWithStars)
{
    // Declared before the box so it outlives it; setStyle does not take ownership.
    std::unique_ptr<QStyle> style(QStyleFactory::create(QLatin1String(GetParam())));
    ASSERT_NE(style, nullptr) << GetParam();
    QLineEdit box;
    box.setStyle(style.get());
    platform::ui::makePasswordBox(&box);
    // keyClicks types each character separately, so five typed characters should show as five
    // stars.
    QTest::keyClicks(&box, QStringLiteral("admin"));

    EXPECT_EQ(box.text(), QStringLiteral("admin"));
    EXPECT_EQ(box.echoMode(), QLineEdit::Password);
    EXPECT_EQ(box.displayText(), QStringLiteral("*****"));
    // Drawn by a style of the kind it had.
    const auto* proxy = qobject_cast<QProxyStyle*>(box.style());
    ASSERT_NE(proxy, nullptr);
    // Compared in lower case, since the factory key and the style's name may differ in case.
    EXPECT_EQ(proxy->baseStyle()->name().toLower(), QString::fromLatin1(GetParam()).toLower());
}

INSTANTIATE_TEST_SUITE_P(Styles, PasswordBoxStyle, ::testing::Values("Fusion", "Windows"));

} // namespace
