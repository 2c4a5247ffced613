// The upgrader's window: caption and the one progress bar.
#include "tools/schemaupgrade/Frm_AggVersionedb.h"

#include "tools/schemaupgrade/tests/TestInstallation.h"

#include <QProgressBar>
#include <gtest/gtest.h>

TEST(WindowTest, CaptionNamesTheCompanyAndTheVersion)
{
    schemora::Frm_AggVersionedb window(*schemora::CommandLine::parse(QStringLiteral("/srv/sala,ABC")));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Aggiornamento in corso  - Azienda:ABC  - Ver %1.%2.%3")
                                          .arg(BRX_VERSION_MAJOR).arg(BRX_VERSION_MINOR).arg(BRX_VERSION_PATCH));
    auto* bar = window.findChild<QProgressBar*>(QStringLiteral("ProgressBar1"));
    ASSERT_NE(bar, nullptr);
    // 7875 x 555 twips, the whole client area
    EXPECT_EQ(bar->geometry(), QRect(0, 0, 525, 37));
    EXPECT_EQ(window.size(), QSize(525, 37));
    EXPECT_EQ(bar->maximum(), 100);
}
