/*
 * Runs readYesNo over a table of values, with the name lambda turning each named case into its own
 * test. It also checks that the Null converters replace only invalid or null values.
 */
#include "platform/text/DbValues.h"

#include <gtest/gtest.h>

namespace {

using platform::text::readYesNo;

struct YesNoCase {
    const char* name;
    QVariant value;
    bool yes;
};

class ReadYesNo : public ::testing::TestWithParam<YesNoCase> {};

TEST_P(ReadYesNo, IsTrueForTrueAndNonZero)
{
    EXPECT_EQ(readYesNo(GetParam().value), GetParam().yes);
}

// NullBool is a typed but null QVariant, which must count as Null too. The text cases cover
// trimming and letter case (" TRUE ", "Vero"), and show that a number followed by a word ("1
// volta") is false even though Val would read 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadYesNo,
    ::testing::Values(YesNoCase{"Null", QVariant(), false}, YesNoCase{"NullBool", QVariant(QMetaType::fromType<bool>()), false},
                      YesNoCase{"True", true, true}, YesNoCase{"False", false, false},
                      YesNoCase{"MinusOne", -1, true}, YesNoCase{"One", 1, true}, YesNoCase{"Zero", 0, false},
                      YesNoCase{"Half", 0.5, true}, YesNoCase{"LongLong", qlonglong(2), true},
                      YesNoCase{"TextTrue", QStringLiteral(" TRUE "), true},
                      YesNoCase{"TextVero", QStringLiteral("Vero"), true},
                      YesNoCase{"TextMinusOne", QStringLiteral("-1"), true},
                      YesNoCase{"TextOne", QStringLiteral("1"), true}, YesNoCase{"TextTwo", QStringLiteral("2"), true},
                      YesNoCase{"TextZero", QStringLiteral("0"), false},
                      YesNoCase{"TextFalse", QStringLiteral("False"), false},
                      YesNoCase{"TextEmpty", QStringLiteral(""), false},
                      YesNoCase{"TextWord", QStringLiteral("sempre"), false},
                      YesNoCase{"TextNumberAndWord", QStringLiteral("1 volta"), false}),
    [](const ::testing::TestParamInfo<YesNoCase>& p) { return std::string(p.param.name); });

TEST(NullValues, NullBecomesEmptyTextOrZeroAndOtherValuesStay)
{
    using platform::text::NullToStr;
    using platform::text::NullToZero;
    EXPECT_EQ(NullToStr(QVariant()), QVariant(QString()));
    EXPECT_EQ(NullToStr(QVariant(QMetaType::fromType<QString>())).toString(), QString());
    EXPECT_EQ(NullToZero(QVariant()), QVariant(0));
    // A null double also becomes the integer 0, not a double 0.
    EXPECT_EQ(NullToZero(QVariant(QMetaType::fromType<double>())), QVariant(0));
    // Non-null values of any type pass through unchanged.
    EXPECT_EQ(NullToStr(QVariant(12)), QVariant(12));
    EXPECT_EQ(NullToZero(QStringLiteral("abc")), QVariant(QStringLiteral("abc")));
}

} // namespace
