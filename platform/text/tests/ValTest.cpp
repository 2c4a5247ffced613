/*
 * Tests Val, which reads the leading number of a text and gives 0 when there is none, and
 * wholeNumber, which drops the fraction or throws the overflow error.
 */
#include "platform/text/Val.h"

#include "platform/errors/Error.h"

#include <gtest/gtest.h>
#include <limits>

namespace {

struct ValCase {
    const char* text;
    double value;
};

class ValTest : public ::testing::TestWithParam<ValCase> {};

// Val skips blanks and tabs even between digits ("  1 2 3" gives 123) and stops at the first other
// character. A comma or a second dot ends the number ("12,5" gives 12, "1.000.008" gives 1). E or
// D starts an exponent, and an incomplete one is ignored ("5E+" gives 5). An out-of-range result
// such as "1e999" gives 0.
TEST_P(ValTest, ReadsTheLeadingNumber)
{
    EXPECT_DOUBLE_EQ(platform::text::Val(QString::fromUtf8(GetParam().text)), GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ValTest,
    ::testing::Values(ValCase{"", 0}, ValCase{"abc", 0}, ValCase{"12", 12}, ValCase{"  1 2 3", 123},
                      ValCase{"\t-7x", -7}, ValCase{"+4", 4}, ValCase{"3.75", 3.75}, ValCase{"1.000.008", 1},
                      ValCase{"12,5", 12}, ValCase{".5", 0.5}, ValCase{".", 0}, ValCase{"-", 0},
                      ValCase{"1e3", 1000}, ValCase{"2D2", 200}, ValCase{"5E", 5}, ValCase{"5E+", 5},
                      ValCase{"1000008", 1000008}, ValCase{"7\r8", 7}, ValCase{"1e999", 0}));

struct WholeCase {
    double value;
    long long whole; // 0 with overflow
    bool overflow;
};

class WholeNumberTest : public ::testing::TestWithParam<WholeCase> {};

TEST_P(WholeNumberTest, DropsTheFractionOrIsTheOverflowError)
{
    const WholeCase& c = GetParam();
    if (!c.overflow) {
        EXPECT_EQ(platform::text::wholeNumber(c.value), c.whole);
        return;
    }
    try {
        platform::text::wholeNumber(c.value);
        // Reached only when wholeNumber returned instead of throwing.
        ADD_FAILURE() << c.value << " must overflow";
    } catch (const platform::Error& e) {
        // Overflow must surface as error 6, written "6 - Overflow".
        EXPECT_EQ(e.number(), 6);
        EXPECT_EQ(e.numberAndDescription(), QStringLiteral("6 - Overflow"));
    }
}

// The fraction is cut toward zero (-3.9 gives -3). -2^63 is exactly the smallest long long and
// fits, but +2^63 (9223372036854775808.0) is one past the largest and overflows. 9.2e18 fits under
// the maximum of about 9.22e18, while 9.3e18 does not. Infinity and NaN overflow too.
INSTANTIATE_TEST_SUITE_P(
    Cases, WholeNumberTest,
    ::testing::Values(WholeCase{0, 0, false}, WholeCase{3.9, 3, false}, WholeCase{-3.9, -3, false},
                      WholeCase{9.2e18, 9200000000000000000LL, false},
                      WholeCase{-9223372036854775808.0, std::numeric_limits<long long>::min(), false},
                      WholeCase{9223372036854775808.0, 0, true}, WholeCase{9.3e18, 0, true},
                      WholeCase{-9.3e18, 0, true}, WholeCase{1e30, 0, true}, WholeCase{-1e30, 0, true},
                      WholeCase{std::numeric_limits<double>::infinity(), 0, true},
                      WholeCase{std::numeric_limits<double>::quiet_NaN(), 0, true}));

} // namespace
