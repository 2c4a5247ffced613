// The console window's layout rules, in twips.
#include "console/src/ConsoleLayout.h"

#include <gtest/gtest.h>

namespace {

using namespace amministrazione;

struct SplitterCase {
    const char* name;
    // Splitter position asked for, in twips; it may carry a fraction.
    double x;
    int width;
    int expected;
};

void PrintTo(const SplitterCase& c, std::ostream* os)
{
    *os << c.name;
}

class SplitterClampTest : public ::testing::TestWithParam<SplitterCase> {};

// Example: TooFarRight at 11000 in a 12000-wide window clamps to 12000 - 1500 = 10500;
// RoundedToATwip turns 3540.6 into 3541.
TEST_P(SplitterClampTest, KeepsFifteenHundredTwipsOnEachSide)
{
    const SplitterCase& c = GetParam();
    EXPECT_EQ(splitterPosition(c.x, c.width), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Console, SplitterClampTest,
                         ::testing::Values(SplitterCase{"AsDrawn", 3540, 12000, 3540},
                                           SplitterCase{"TooFarLeft", 200, 12000, 1500},
                                           SplitterCase{"TooFarRight", 11000, 12000, 10500},
                                           SplitterCase{"RoundedToATwip", 3540.6, 12000, 3541},
                                           SplitterCase{"AtTheLeastItKeeps", 500, 12000, 1500}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(ConsoleLayout, TheWindowKeepsThreeThousandTwips)
{
    // Widths under 3000 become 3000; wider ones are kept as given.
    EXPECT_EQ(keptWindowWidth(2000), 3000);
    EXPECT_EQ(keptWindowWidth(3000), 3000);
    EXPECT_EQ(keptWindowWidth(9000), 9000);
}

} // namespace
