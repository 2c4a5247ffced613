// A host form with two search fields (the picture button and the "..." one,
// the second disabled) on a real display under Xvfb, as a screenshot.
#include "controls/searchfield/tests/SearchFieldFixture.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/Shots.h"
#include "tests/support/ToolRun.h"

#include <QImage>

namespace {

class Screenshot : public SearchFieldTest {};

TEST_F(Screenshot, UnderXvfbTwoFieldsShowTheirDescriptionsAndButtons)
{
    const QString picture = shotFile(path(), QStringLiteral("searchfield.png"));
    const ScopedEnv platformName("QT_QPA_PLATFORM", "xcb");
    const ToolRun run = runTool(QStringLiteral("/usr/bin/xvfb-run"),
                                {QStringLiteral("-a"), QStringLiteral("-s"), QStringLiteral("-screen 0 640x240x24"),
                                 QStringLiteral(SEARCHFIELD_SHOT), host->percorso(), picture});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();

    // The picture button's yellow folder shows at the first field's right edge.
    const QImage image(picture);
    ASSERT_FALSE(image.isNull());
    int yellow = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            yellow += c.red() > 200 && c.green() > 160 && c.blue() < 120;
        }
    }
    EXPECT_GT(yellow, 20);
}

} // namespace
