// Exact decimal digits: read from texts and doubles, rounded to a column's
// places, and how many digits a value has (what an engine keeps exactly).
#include "platform/db/DecimalNumber.h"

#include <gtest/gtest.h>

using platform::db::DecimalNumber;

namespace {

// One text to read, with its expected four-place form and digit counts.
struct TextCase {
    const char* text;
    const char* fourPlaces;  // text(4), or nullptr when no number
    // Digits before the point, not counting leading zeros: "0" gives 0 and "000123.4500" gives 3.
    int integerDigits;
    // Digits from the first nonzero digit to the last: "000123.4500" gives 5 (12345) and "1e3"
    // gives 1.
    int significantDigits;
};

// The counts belong to the text as read, before rounding: "9999.99995" has 4 integer digits
// although its four-place form carries into 10000.0000.
const TextCase kTexts[] = {
    {"1250.5", "1250.5000", 4, 5},
    {" -12.5 ", "-12.5000", 2, 3},
    {"+.5", "0.5000", 0, 1},
    {"5.", "5.0000", 1, 1},
    {"0", "0.0000", 0, 0},
    {"-0.0", "0.0000", 0, 0},
    {"000123.4500", "123.4500", 3, 5},
    {"1e3", "1000.0000", 4, 1},
    {"1.5E-2", "0.0150", 0, 2},
    {"999999999999999.99", "999999999999999.9900", 15, 17},
    {"12345678901234.56", "12345678901234.5600", 14, 16},
    // rounded to four places half away from zero, on the digits themselves
    {"2.00005", "2.0001", 1, 6},
    {"-2.00005", "-2.0001", 1, 6},
    {"2.00004999", "2.0000", 1, 9},
    {"9999.99995", "10000.0000", 4, 9},
    {"0.00004", "0.0000", 0, 1},
    {"", nullptr, 0, 0},
    {"abc", nullptr, 0, 0},
    {"1.2.3", nullptr, 0, 0},
    {"1,5", nullptr, 0, 0},
    {"--1", nullptr, 0, 0},
    {"1e", nullptr, 0, 0},
    {"1e99999", nullptr, 0, 0},
    {".", nullptr, 0, 0},
};

TEST(DecimalNumber, ReadsTextsAndRoundsThemToAColumnsPlaces)
{
    for (const TextCase& c : kTexts) {
        SCOPED_TRACE(c.text);
        const auto n = DecimalNumber::fromText(QString::fromLatin1(c.text));
        // A null fourPlaces marks a text that must not read as a number at all.
        if (!c.fourPlaces) {
            EXPECT_FALSE(n.has_value());
            continue;
        }
        ASSERT_TRUE(n.has_value());
        EXPECT_EQ(n->text(4), QString::fromLatin1(c.fourPlaces));
        EXPECT_EQ(n->integerDigits(), c.integerDigits);
        EXPECT_EQ(n->significantDigits(), c.significantDigits);
    }
}

// A double and the four-place text it must read as.
struct DoubleCase {
    double value;
    const char* fourPlaces;
};

// A double is the decimal it was written as: its first 15 significant digits.
TEST(DecimalNumber, ReadsADoubleByItsFifteenSignificantDigits)
{
    // 0.1 + 0.2 is not exactly 0.3 as a double, yet it reads as 0.3000 once cut to 15 significant
    // digits; 1.00005 keeps its final 5 and so rounds up to 1.0001.
    const DoubleCase cases[] = {
        {0.1 + 0.2, "0.3000"},
        {99999999999999.9, "99999999999999.9000"},
        {12345678901.9999, "12345678901.9999"},
        {-1250.5, "-1250.5000"},
        {1e20, "100000000000000000000.0000"},
        {1.00005, "1.0001"},
        {0.0, "0.0000"},
    };
    for (const DoubleCase& c : cases) {
        SCOPED_TRACE(c.fourPlaces);
        const auto n = DecimalNumber::fromDouble(c.value);
        ASSERT_TRUE(n.has_value());
        EXPECT_EQ(n->text(4), QString::fromLatin1(c.fourPlaces));
    }
    // Infinity and NaN have no decimal digits, so no value comes back.
    EXPECT_FALSE(DecimalNumber::fromDouble(std::numeric_limits<double>::infinity()).has_value());
    EXPECT_FALSE(DecimalNumber::fromDouble(std::numeric_limits<double>::quiet_NaN()).has_value());
}

// The qint64 minimum, whose magnitude no positive qint64 can hold, still prints in full.
TEST(DecimalNumber, ScaledCountsAndIntegersRoundTrip)
{
    EXPECT_EQ(DecimalNumber::fromInteger(std::numeric_limits<qint64>::min()).text(0),
              QStringLiteral("-9223372036854775808"));
    platform::db::DecimalUnits units = 0;
    // toScaled writes the value into units as a whole count of 10^-8 and returns whether it fits.
    ASSERT_TRUE(DecimalNumber::fromText(QStringLiteral("-1250.5"))->toScaled(8, units));
    // text() with no places gives back only the digits the value has: "-1250.5", not eight
    // decimals.
    EXPECT_EQ(DecimalNumber::fromScaled(units, 8).text(), QStringLiteral("-1250.5"));
    // Nine decimals don't fit eight places without rounding, so the call is refused rather than
    // rounded.
    EXPECT_FALSE(DecimalNumber::fromText(QStringLiteral("0.123456789"))->toScaled(8, units)) << "more decimals";
    EXPECT_FALSE(DecimalNumber::fromText(QStringLiteral("1e35"))->toScaled(8, units)) << "too large";
    EXPECT_EQ(DecimalNumber::fromText(QStringLiteral("0.3"))->toDouble(), 0.3);
}

} // namespace
