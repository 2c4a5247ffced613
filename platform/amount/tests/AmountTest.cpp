/*
 * Table-driven checks of Amount's readers, writers, recordset reading and arithmetic. Each
 * parameterised suite is a LocaleTableTest over a table of cases, instantiated through
 * underBothLocales and named with localeTableName. Each test reads its case through row(). The
 * PrintTo overloads let a failing case show as its text, its cents or its name. centsOf turns a
 * reader's optional Amount into optional cents so that EXPECT_EQ compares plain numbers with the
 * tables.
 */
#include "platform/amount/Amount.h"

#include "tests/support/LocaleTable.h"

#include <cmath>
#include <limits>
#include <optional>
#include <stdexcept>
#include <vector>

using platform::amount::Amount;

namespace platform::amount {
// Defined in Amount's own namespace so that argument-dependent lookup finds it when a test prints
// an Amount, always with two decimals.
void PrintTo(const Amount& amount, std::ostream* os)
{
    *os << amount.toItalian(2).toStdString();
}
} // namespace platform::amount

namespace {

constexpr qint64 kMax = std::numeric_limits<qint64>::max();
constexpr qint64 kMin = std::numeric_limits<qint64>::min();

// ---- reading ------------------------------------------------------------------

struct ReadCase {
    const char* text;
    // Cents are compared exactly, including the sign and the limits of qint64.
    std::optional<qint64> cents; // no value: not an amount
};

void PrintTo(const ReadCase& c, std::ostream* os)
{
    *os << '"' << c.text << '"';
}

std::optional<qint64> centsOf(const std::optional<Amount>& amount)
{
    return amount ? std::optional(amount->cents()) : std::nullopt;
}

using ItalianText = LocaleTableTest<ReadCase>;

TEST_P(ItalianText, ReadsExactlyAndRoundsHalfToEven)
{
    // Rows are UTF-8 so non-ASCII rows, such as the euro sign or the Arabic-Indic digits, reach
    // the reader as those characters and are rejected.
    EXPECT_EQ(centsOf(Amount::fromItalianText(QString::fromUtf8(row().text))), row().cents);
}

// Half to even on the digits: "2,665" stays at 266 because 266 is even, "1,005" stays at 100, and
// "0,015" rises to 2 because 1 is odd. At the top, "...,065" is the maximum less one, since its
// cents end in 6, while "...,075" would pass the maximum and gives no value.
const std::vector<ReadCase> kItalianTexts = {
    {"2,675", 268}, {"2,665", 266}, {"2,6650001", 267}, {"-2,675", -268}, {"1,005", 100},
    {"1,0050000000000000000000001", 101}, {"0,015", 2}, {"0,0149", 1}, {"0,005", 0}, {"-0,004", 0},
    {"1500", 150000}, {"1500,5", 150050}, {"1500,556", 150056}, {"-12", -1200}, {"+3", 300},
    {",5", 50}, {"5,", 500}, {"  12,5 ", 1250}, {"0001500,00", 150000},
    {"92233720368547758,07", kMax}, {"-92233720368547758,07", -kMax}, {"92233720368547758,065", kMax - 1},
    {"92233720368547758,08", std::nullopt}, {"92233720368547758,075", std::nullopt},
    {"100000000000000000000", std::nullopt},
    {"", std::nullopt}, {" ", std::nullopt}, {",", std::nullopt}, {"-", std::nullopt}, {"--1", std::nullopt},
    {"abc", std::nullopt}, {"abc,", std::nullopt}, {"€ 100", std::nullopt}, {"100 EUR", std::nullopt},
    {"1.500", std::nullopt}, {"1.234,56", std::nullopt}, {"1,2,3", std::nullopt}, {"1 500", std::nullopt},
    {"12abc", std::nullopt}, {"1e3", std::nullopt}, {"١٢", std::nullopt}};

// The same rows run under each locale that underBothLocales supplies, so a result that depends on
// the workstation locale would fail under one of them.
INSTANTIATE_TEST_SUITE_P(Amount, ItalianText, underBothLocales(kItalianTexts), localeTableName<ReadCase>);

using ItalianGroupedText = LocaleTableTest<ReadCase>;

TEST_P(ItalianGroupedText, ReadsTheThousandsDotsAHallTypes)
{
    EXPECT_EQ(centsOf(Amount::fromItalianGroupedText(QString::fromUtf8(row().text))), row().cents);
}

// "+1.234,565" gives 123456 because the cents are even and the extra 5 is exactly half. "1.5",
// "1.50" and "1234.567" break the group sizes, and "1,500.000" puts a dot after the comma.
const std::vector<ReadCase> kItalianGroupedTexts = {
    {"12.345,67", 1234567}, {"1.500", 150000}, {"1.500,", 150000}, {"-1.000.000", -100000000},
    {"+1.234,565", 123456}, {" 999.999,99 ", 99999999}, {"1500,5", 150050}, {"0,015", 2},
    {"12.34,5", std::nullopt}, {"1.5", std::nullopt}, {"1.50", std::nullopt}, {"1234.567", std::nullopt},
    {".500", std::nullopt}, {"1..500", std::nullopt}, {"1.500.", std::nullopt}, {"1,500.000", std::nullopt},
    {"1.234,5.6", std::nullopt}, {"1.2a4", std::nullopt}, {"--1.000", std::nullopt}, {"abc", std::nullopt},
    {"", std::nullopt}, {"€ 1.500", std::nullopt}};

INSTANTIATE_TEST_SUITE_P(Amount, ItalianGroupedText, underBothLocales(kItalianGroupedTexts),
                         localeTableName<ReadCase>);

using DecimalText = LocaleTableTest<ReadCase>;

TEST_P(DecimalText, ReadsTheDatabaseForm)
{
    EXPECT_EQ(centsOf(Amount::fromDecimalText(QString::fromUtf8(row().text))), row().cents);
}

// "12.3456" gives 1235 because "56" past the cents is more than half; a comma as in "1,5" is not
// this form's separator.
const std::vector<ReadCase> kDecimalTexts = {
    {"1500.0000", 150000}, {"1250.5000", 125050}, {"-0.5000", -50}, {"0.0000", 0}, {"2.675", 268},
    {"12.3456", 1235}, {"7", 700}, {"1,5", std::nullopt}, {"", std::nullopt}, {"1.2.3", std::nullopt},
    {"1e3", std::nullopt}};

INSTANTIATE_TEST_SUITE_P(Amount, DecimalText, underBothLocales(kDecimalTexts), localeTableName<ReadCase>);

using LeadingNumber = LocaleTableTest<ReadCase>;

TEST_P(LeadingNumber, ReadsTheStartOfATextAsValDoesButExactly)
{
    EXPECT_EQ(centsOf(Amount::fromLeadingNumber(QString::fromUtf8(row().text))), row().cents);
}

// "12.345abc" stays at 1234 while "12.355" rises to 1236, by cents parity. "5D-3" is half a cent
// on even zero, so it gives 0. "1D-99999" uses the clamped exponent, and "1D1000" overflows.
const std::vector<ReadCase> kLeadingNumbers = {
    {"12abc", 1200}, {"1 500", 150000}, {"\t-5", -500}, {"1253", 125300}, {".5", 50},
    {"12.345abc", 1234}, {"12.355", 1236}, {"2D2", 20000}, {"5D-1", 50}, {"5D-3", 0}, {"15d-3", 2},
    {"1.5D1", 1500}, {"7\r8", 700}, {"", 0}, {"abc", 0}, {"-", 0}, {"0D99999", 0}, {"1D-99999", 0},
    {"1D1000", std::nullopt}, {"99999999999999999999", std::nullopt}};

INSTANTIATE_TEST_SUITE_P(Amount, LeadingNumber, underBothLocales(kLeadingNumbers), localeTableName<ReadCase>);

// ---- writing ------------------------------------------------------------------

struct WriteCase {
    qint64 cents;
    const char* italian;      // toItalian()
    const char* italian2;     // toItalian(2)
    const char* italian1;     // toItalian(1)
    const char* italian0;     // toItalian(0)
    const char* decimalText;  // toDecimalText() (4 decimals)
};

void PrintTo(const WriteCase& c, std::ostream* os)
{
    *os << c.cents << " cents";
}

using Writing = LocaleTableTest<WriteCase>;

TEST_P(Writing, WritesTheItalianAndTheDatabaseForms)
{
    // Each row is built from raw cents, so the writers are tested independently of the readers.
    const Amount amount = Amount::fromCents(row().cents);
    EXPECT_EQ(amount.toItalian(), QString::fromUtf8(row().italian));
    EXPECT_EQ(amount.toItalian(2), QString::fromUtf8(row().italian2));
    EXPECT_EQ(amount.toItalian(1), QString::fromUtf8(row().italian1));
    EXPECT_EQ(amount.toItalian(0), QString::fromUtf8(row().italian0));
    EXPECT_EQ(amount.toDecimalText(), QString::fromUtf8(row().decimalText));
    // Round trips: each written form must read back as the same amount through its matching
    // reader.
    EXPECT_EQ(Amount::fromDecimalText(amount.toDecimalText()), amount);
    EXPECT_EQ(Amount::fromItalianText(amount.toItalian()), amount);
}

// 150150 at no decimals gives "1502" because 1501 is odd, while 1225 at one decimal gives "12,2"
// because 122 is even. -1235 gives "-12,4" because 123 is odd. -50 at no decimals gives "0", since
// no sign is written for zero.
const std::vector<WriteCase> kWritings = {
    {150000, "1500", "1500,00", "1500,0", "1500", "1500.0000"},
    {150050, "1500,5", "1500,50", "1500,5", "1500", "1500.5000"},
    {150150, "1501,5", "1501,50", "1501,5", "1502", "1501.5000"},
    {268, "2,68", "2,68", "2,7", "3", "2.6800"},
    {1225, "12,25", "12,25", "12,2", "12", "12.2500"},
    {-1235, "-12,35", "-12,35", "-12,4", "-12", "-12.3500"},
    {-50, "-0,5", "-0,50", "-0,5", "0", "-0.5000"},
    {-150, "-1,5", "-1,50", "-1,5", "-2", "-1.5000"},
    {1, "0,01", "0,01", "0,0", "0", "0.0100"},
    {0, "0", "0,00", "0,0", "0", "0.0000"},
    {123456789012345678, "1234567890123456,78", "1234567890123456,78", "1234567890123456,8",
     "1234567890123457", "1234567890123456.7800"},
    {kMax, "92233720368547758,07", "92233720368547758,07", "92233720368547758,1", "92233720368547758",
     "92233720368547758.0700"},
    {-kMax, "-92233720368547758,07", "-92233720368547758,07", "-92233720368547758,1", "-92233720368547758",
     "-92233720368547758.0700"}};

INSTANTIATE_TEST_SUITE_P(Amount, Writing, underBothLocales(kWritings), localeTableName<WriteCase>);

TEST(AmountWriting, DatabaseFormTakesTheColumnsScale)
{
    const Amount amount = Amount::fromCents(-125050);
    // The scale follows the argument: two, six or no decimals, with no rounding needed here
    // because the cents end in 0.
    EXPECT_EQ(amount.toDecimalText(2), QStringLiteral("-1250.50"));
    EXPECT_EQ(amount.toDecimalText(6), QStringLiteral("-1250.500000"));
    EXPECT_EQ(amount.toDecimalText(0), QStringLiteral("-1250"));
}

TEST(AmountWriting, TheLowestCentsStillWrite)
{
    // Only fromCents reaches it: the readers keep to the symmetric range.
    EXPECT_EQ(Amount::fromCents(kMin).toItalian(), QStringLiteral("-92233720368547758,08"));
    // The minimum's remainder of 8 cents is below half a unit, so it is dropped and the magnitude
    // prints in full as unsigned.
    EXPECT_EQ(Amount::fromCents(kMin).toItalian(0), QStringLiteral("-92233720368547758"));
}

// ---- recordset values ---------------------------------------------------------

struct VariantCase {
    const char* name;
    QVariant value;
    std::optional<qint64> cents;
};

void PrintTo(const VariantCase& c, std::ostream* os)
{
    *os << c.name;
}

using Variant = LocaleTableTest<VariantCase>;

TEST_P(Variant, ReadsARecordsetField)
{
    EXPECT_EQ(centsOf(Amount::fromVariant(row().value)), row().cents);
}

// A string is read only in the point form, so "1500,5" gives no value. kMax times 100 overflows as
// LongLong. 0.1 gives exactly 10 through its shortest text. A bool reaches the default case.
const std::vector<VariantCase> kVariants = {
    {"Null", QVariant(), std::nullopt},
    {"CurrencyText", QVariant(QStringLiteral("1500.0000")), 150000},
    {"NullText", QVariant(QString()), std::nullopt},
    {"ItalianText", QVariant(QStringLiteral("1500,5")), std::nullopt},
    {"Int", QVariant(12), 1200},
    {"LongLong", QVariant(qlonglong(-7)), -700},
    {"LongLongTooLarge", QVariant(kMax), std::nullopt},
    {"ULongLongTooLarge", QVariant(qulonglong(kMax)), std::nullopt},
    {"DoubleByItsShortestForm", QVariant(2.675), 268},
    {"DoubleTenth", QVariant(0.1), 10},
    {"DoubleTooLarge", QVariant(1e20), std::nullopt},
    {"NotANumber", QVariant(std::nan("")), std::nullopt},
    {"Bool", QVariant(true), std::nullopt}};

INSTANTIATE_TEST_SUITE_P(Amount, Variant, underBothLocales(kVariants), localeTableName<VariantCase>);

// ---- arithmetic -----------------------------------------------------------------

TEST(AmountArithmetic, AddsSubtractsAndComparesExactly)
{
    // In cents, 10+20 equals 30 exactly, where binary doubles for 0.1 and 0.2 do not add up to
    // 0.3.
    const Amount a = *Amount::fromItalianText(u"0,1");
    const Amount b = *Amount::fromItalianText(u"0,2");
    EXPECT_EQ(a + b, *Amount::fromItalianText(u"0,3"));
    EXPECT_EQ(b - a - b, -a);
    EXPECT_EQ((-a).abs(), a);
    Amount sum;
    // Ten additions of 10 cents give 100 cents, which toItalian writes without decimals as "1".
    for (int i = 0; i < 10; ++i)
        sum += a;
    EXPECT_EQ(sum.toItalian(), QStringLiteral("1"));
    sum -= b;
    EXPECT_EQ(sum.cents(), 80);
    EXPECT_LT(Amount::fromCents(50000), Amount::fromCents(50001));
    EXPECT_GT(Amount(), -a);
    EXPECT_NE(a, b);
}

TEST(AmountArithmetic, OverflowThrowsInsteadOfWrapping)
{
    EXPECT_THROW(Amount::fromCents(kMax) + Amount::fromCents(1), std::overflow_error);
    EXPECT_THROW(Amount::fromCents(kMin) - Amount::fromCents(1), std::overflow_error);
    EXPECT_THROW(-Amount::fromCents(kMin), std::overflow_error);
    // abs() negates the minimum through unary minus, so it throws too.
    EXPECT_THROW(Amount::fromCents(kMin).abs(), std::overflow_error);
    // Subtraction at the top of the range that stays in range does not throw.
    EXPECT_EQ((Amount::fromCents(kMax) - Amount::fromCents(kMax)).cents(), 0);
}

} // namespace
