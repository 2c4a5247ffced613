#include "platform/text/Val.h"

#include <gtest/gtest.h>

namespace {

struct ValCase {
    const char* text;
    double value;
};

class ValTest : public ::testing::TestWithParam<ValCase> {};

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

} // namespace
