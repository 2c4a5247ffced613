// The console window's layout rules, in twips.
#include "console/src/ConsoleLayout.h"

#include <gtest/gtest.h>

namespace {

using namespace amministrazione;

FormMetrics metrics(int width = 12000, int height = 9000)
{
    FormMetrics m;
    m.width = width;
    m.height = height;
    m.toolbarHeight = 600;
    m.titlesTop = 600;
    m.titlesHeight = 360;
    m.statusHeight = 300;
    m.picture2Height = 480;
    m.picture3Height = 90;
    m.treeTop = 570;
    m.picture4Height = 300;
    m.comandiLeft = 120;
    m.comandiTop = 120;
    m.comandiHeight = 1200;
    return m;
}

struct SplitterCase {
    const char* name;
    double x;
    int width;
    int expected;
};

void PrintTo(const SplitterCase& c, std::ostream* os)
{
    *os << c.name;
}

class SplitterClampTest : public ::testing::TestWithParam<SplitterCase> {};

TEST_P(SplitterClampTest, KeepsFifteenHundredTwipsOnEachSide)
{
    const SplitterCase& c = GetParam();
    const ControlLayout l = SizeControls(c.x, metrics(c.width));
    EXPECT_EQ(l.splitter, c.expected);
    EXPECT_EQ(l.imgSplitter.left, c.expected);
    EXPECT_EQ(l.lista.left, c.expected + 40);
    EXPECT_EQ(l.picture1.width, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Console, SplitterClampTest,
                         ::testing::Values(SplitterCase{"AsDrawn", 3540, 12000, 3540},
                                           SplitterCase{"TooFarLeft", 200, 12000, 1500},
                                           SplitterCase{"TooFarRight", 11000, 12000, 10500},
                                           SplitterCase{"RoundedToATwip", 3540.6, 12000, 3541},
                                           SplitterCase{"AtTheLeastItKeeps", 500, 12000, 1500}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(ConsoleLayout, PanesFillTheWindowBetweenTheTitlesAndTheStatusBar)
{
    const ControlLayout l = SizeControls(3540, metrics());
    // Top: the toolbar and the titles; height: the rest above the status bar.
    const Box lista{3580, 960, 12000 - 3580, 9000 - (600 + 360 + 300)};
    EXPECT_EQ(l.lista, lista);
    EXPECT_EQ(l.picture1, (Box{0, 960, 3540, lista.height}));
    EXPECT_EQ(l.imgSplitter, (Box{3540, 960, kSplitterWidth, lista.height}));
    EXPECT_EQ(l.tree, (Box{0, 570, 3540 - 50, lista.height - 300 - 570}));
    EXPECT_EQ(l.picture4, (Box{0, lista.height - 300, 3540, 300}));
    EXPECT_EQ(l.picture2.width, 3540);
    EXPECT_EQ(l.picture3.width, 3540);
    EXPECT_EQ(l.comandi, (Box{120, 120, lista.width - 240, 1200}));
    EXPECT_EQ(l.listaSessioni, (Box{120, 1320, lista.width - 240, lista.height - 1320}));
}

TEST(ConsoleLayout, HiddenToolbarAndStatusBarGiveTheirPlace)
{
    FormMetrics m = metrics();
    m.toolbarVisible = false;
    m.statusVisible = false;
    m.titlesTop = 0;
    const ControlLayout l = SizeControls(3540, m);
    EXPECT_EQ(l.lista.top, 360);
    EXPECT_EQ(l.lista.height, 9000 - 360);
}

struct DragCase {
    const char* name;
    int mouseX; // from the splitter's left edge
    int bar;    // where the bar stands
    int laidOut; // the splitter after the release
};

void PrintTo(const DragCase& c, std::ostream* os)
{
    *os << c.name;
}

class SplitterDragTest : public ::testing::TestWithParam<DragCase> {};

TEST_P(SplitterDragTest, TheBarKeepsFiveHundredAndTheReleaseFifteenHundred)
{
    const DragCase& c = GetParam();
    const int bar = splitterDragPosition(3540, c.mouseX, 12000);
    EXPECT_EQ(bar, c.bar);
    EXPECT_EQ(SizeControls(bar, metrics()).splitter, c.laidOut);
}

INSTANTIATE_TEST_SUITE_P(Console, SplitterDragTest,
                         ::testing::Values(DragCase{"To200", 200 - 3540, 500, 1500},
                                           DragCase{"To2500", 2500 - 3540, 2500, 2500},
                                           DragCase{"ToTheRightEdge", 12000, 11500, 10500},
                                           DragCase{"NotMoved", 0, 3540, 3540}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(ConsoleLayout, TheWindowKeepsThreeThousandTwips)
{
    EXPECT_EQ(keptWindowWidth(2000), 3000);
    EXPECT_EQ(keptWindowWidth(3000), 3000);
    EXPECT_EQ(keptWindowWidth(9000), 9000);
}

} // namespace
