// The main window on small screens: down to 800x600 (and 640x480) every
// control has its own place and every caption fits; smaller than that the
// window's area scrolls instead of squeezing.
#include "shell/tests/SessionFixture.h"

#include "shell/src/FrmMainMenu.h"

#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolBar>
#include <QToolButton>

using varello::FrmMainMenu;

namespace {

struct SizeCase {
    int width;
    int height;
    bool scrolls;
};

void PrintTo(const SizeCase& c, std::ostream* os)
{
    *os << c.width << 'x' << c.height;
}

// Gives the widget's rectangle in its top-level window's coordinates, so widgets with different
// parents can be compared for overlap; for example, a label at (10,5) inside a frame placed at
// (100,0) gives a rectangle at (110,5) with the label's own size.
QRect inBand(QWidget* widget)
{
    return QRect(widget->mapTo(widget->window(), QPoint(0, 0)), widget->size());
}

class MainWindowSize : public SessionTest, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(MainWindowSize, EveryControlHasItsPlace)
{
    const SizeCase& c = GetParam();
    startProgram();
    QPointer<FrmMainMenu> window = logIn();
    ASSERT_TRUE(window);
    // Waits until the winnings label holds its final text, because that label's width is checked
    // against its text below.
    ASSERT_TRUE(waitUntil([&] {
        return window->findChild<QLabel*>(QStringLiteral("LabVincita"))->text() == QLatin1String("Nessuna vincita registrata");
    }));
    // Brings the window back to normal state first, so the resize to the case's size takes effect
    // rather than leaving a maximized window.
    window->showNormal();
    window->resize(c.width, c.height);
    processEventsFor(50);

    // The top band: the values, the clock and the toolbar side by side, each
    // value wide enough for its text.
    QList<QWidget*> band;
    for (const char* name : {"LabOperatore", "LabConcessionario", "LabVincita"}) {
        auto* value = window->findChild<QLabel*>(QLatin1String(name));
        // A value narrower than its size hint would show its text cut.
        EXPECT_GE(value->width(), value->sizeHint().width()) << name;
        band << value;
    }
    band << window->findChild<QWidget*>(QStringLiteral("Orologio")) << window->findChild<QToolBar*>(QStringLiteral("Toolbar2"));
    // Each pair is checked once (j starts after i), so the five band widgets make ten overlap
    // checks.
    for (int i = 0; i < band.size(); ++i) {
        EXPECT_TRUE(band[i]->isVisible()) << band[i]->objectName().toStdString();
        for (int j = i + 1; j < band.size(); ++j)
            EXPECT_FALSE(inBand(band[i]).intersects(inBand(band[j])))
                << band[i]->objectName().toStdString() << " over " << band[j]->objectName().toStdString();
    }

    // The grid: one picture size, and every caption's words fit its button.
    QSize picture;
    for (const char* name : {"CmdAnag", "CmdStampa", "CmdImposta", "CmdVincita", "CmdEmail", "CmdChiudi",
                             "CmdOperatori", "CmdConcessionari", "cmdIndietro", "CmdParametri", "CmdAggiorna"}) {
        auto* button = window->findChild<QToolButton*>(QLatin1String(name));
        ASSERT_NE(button, nullptr) << name;
        // The first button's picture size becomes the one every other button must match.
        if (picture.isEmpty())
            picture = button->iconSize();
        EXPECT_EQ(button->iconSize(), picture) << name;
        const QFontMetrics metrics = button->fontMetrics();
        const int flags = Qt::TextWordWrap | Qt::TextShowMnemonic;
        // Wraps the caption to the button's width less 8 px of margin, with 1000 px of height so
        // the height never limits the wrapping; on a 100 px button the words wrap at 92 px.
        const QRect caption = metrics.boundingRect(QRect(0, 0, button->width() - 8, 1000), flags, button->text());
        EXPECT_LE(caption.width(), button->width() - 8) << name;
        // The picture, a 10 px gap and the wrapped caption must stack inside the button; a 48 px
        // picture and a 34 px caption need a button 92 px high.
        EXPECT_LE(picture.height() + 10 + caption.height(), button->height()) << name;
    }
    EXPECT_GE(picture.width(), 48);

    auto* area = window->findChild<QScrollArea*>(QStringLiteral("Scorrimento"));
    ASSERT_NE(area, nullptr);
    // A scroll bar whose maximum is above zero means the content is larger than the area in that
    // direction; of the four cases, only 560x380 expects this.
    EXPECT_EQ(area->horizontalScrollBar()->maximum() > 0 || area->verticalScrollBar()->maximum() > 0, c.scrolls);
}

INSTANTIATE_TEST_SUITE_P(Sizes, MainWindowSize,
                         ::testing::Values(SizeCase{1280, 800, false}, SizeCase{800, 600, false},
                                           SizeCase{640, 480, false}, SizeCase{560, 380, true}),
                         [](const ::testing::TestParamInfo<SizeCase>& param) {
                             // Names each instance by its size, as "800x600".
                             return std::to_string(param.param.width) + "x" + std::to_string(param.param.height);
                         });

} // namespace
