// The upgrader's window: caption and the one progress bar.
#include "tools/schemaupgrade/Frm_AggVersionedb.h"

#include "tools/schemaupgrade/tests/InstallazioneProva.h"

#include <QProgressBar>
#include <gtest/gtest.h>

TEST(FinestraTest, CaptionNamesTheCompanyAndTheVersion)
{
    // leggi's result is dereferenced without a check, so this argument must parse; the part after
    // the comma, ABC, is the company code the caption shows.
    schemora::Frm_AggVersionedb finestra(*schemora::RigaComando::leggi(QStringLiteral("/srv/sala,ABC")));
    // Two spaces come before each dash, and the version parts come from the build macros, so the
    // expected caption follows whatever build is tested.
    EXPECT_EQ(finestra.windowTitle(), QStringLiteral("Aggiornamento in corso  - Azienda:ABC  - Ver %1.%2.%3")
                                          .arg(BRX_VERSION_MAJOR).arg(BRX_VERSION_MINOR).arg(BRX_VERSION_PATCH));
    auto* barra = finestra.findChild<QProgressBar*>(QStringLiteral("ProgressBar1"));
    ASSERT_NE(barra, nullptr);
    // 7875 x 555 twips, the whole client area
    EXPECT_EQ(barra->geometry(), QRect(0, 0, 525, 37));
    // The window is exactly the bar's size, so the bar fills it with no margin.
    EXPECT_EQ(finestra.size(), QSize(525, 37));
    EXPECT_EQ(barra->maximum(), 100);
}
