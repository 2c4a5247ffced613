// How values are written: the filters, and the form a column's type gives.
#include "platform/db/Field.h"
#include "platform/errors/Error.h"
#include "platform/report/Formats.h"

#include <QDateTime>
#include <gtest/gtest.h>

using namespace platform::report;
namespace FieldType = platform::db::FieldType;

namespace {

// One case: the test name, the value as a recordset would give it, the field type, the filters in
// order and the expected text.
struct FormatCase {
    const char* name;
    QVariant value;
    int type;
    QStringList filters;
    const char* text;
};

// Lets gtest print a failing parameter by its name instead of its bytes.
void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.name; }

class Filters : public ::testing::TestWithParam<FormatCase> {};

// The comparison is on std::string so that a mismatch prints both texts readably.
TEST_P(Filters, WriteTheValue)
{
    const FormatCase& c = GetParam();
    EXPECT_EQ(formats::apply(c.value, c.type, c.filters).toStdString(), c.text);
}

// Midnight, for the cases where a date-time without a time reads as the day alone; kAfternoon
// carries seconds to show they are kept.
const QDateTime kDay(QDate(2024, 3, 15), QTime(0, 0));
const QDateTime kAfternoon(QDate(2024, 3, 16), QTime(14, 30, 5));

// Amounts take two decimals and a comma, and halfway values go to the even digit, so 2.6750 gives
// 2,68. numero keeps only the decimals the value has, so 1500.5000 gives 1500,5. An ISO text's
// offset is dropped and its clock time kept. Null and false write nothing, while any non-zero
// integer under sino is Si.
INSTANTIATE_TEST_SUITE_P(
    Report, Filters,
    ::testing::Values(
        FormatCase{"AmountFromDecimalText", QStringLiteral("1500.0000"), FieldType::Currency, {"importo"}, "1500,00"},
        FormatCase{"AmountRoundsHalfToEven", QStringLiteral("2.6750"), FieldType::Currency, {"importo"}, "2,68"},
        FormatCase{"AmountNegative", QStringLiteral("-0.5000"), FieldType::Currency, {"importo"}, "-0,50"},
        FormatCase{"NumberKeepsOnlyItsDecimals", QStringLiteral("1500.5000"), FieldType::Currency, {"numero"}, "1500,5"},
        FormatCase{"NumberOfAWholeNumber", 42, FieldType::Integer, {"numero"}, "42"},
        FormatCase{"Date", kAfternoon, FieldType::Date, {"data"}, "16/03/2024"},
        FormatCase{"DateTimeAtMidnightIsTheDay", kDay, FieldType::Date, {"dataora"}, "15/03/2024"},
        FormatCase{"DateTime", kAfternoon, FieldType::Date, {"dataora"}, "16/03/2024 14:30:05"},
        FormatCase{"DateFromIsoText", QStringLiteral("2024-03-15"), FieldType::VarWChar, {"data"}, "15/03/2024"},
        // as written, on the hour the clocks skip in Rome too
        FormatCase{"DateTimeFromIsoText", QStringLiteral("2024-03-31 02:30:05"), FieldType::VarWChar, {"dataora"},
                   "31/03/2024 02:30:05"},
        FormatCase{"DateTimeFromIsoTextWithT", QStringLiteral("2024-03-15T14:30:05.250"), FieldType::VarWChar,
                   {"dataora"}, "15/03/2024 14:30:05"},
        FormatCase{"DateTimeFromIsoTextWithItsOffset", QStringLiteral("2024-03-15T14:30:05+05:00"), FieldType::VarWChar,
                   {"dataora"}, "15/03/2024 14:30:05"},
        FormatCase{"DateOfTheYearOne", QDateTime(QDate(1, 1, 2), QTime(0, 0)), FieldType::Date, {"data"}, "02/01/0001"},
        FormatCase{"YesIsSi", true, FieldType::Boolean, {"sino"}, "Si"},
        FormatCase{"NoIsEmpty", false, FieldType::Boolean, {"sino"}, ""},
        FormatCase{"AnyNonZeroIsSi", -1, FieldType::Integer, {"sino"}, "Si"},
        FormatCase{"Upper", QStringLiteral("Sala Roma"), FieldType::VarWChar, {"maiuscolo"}, "SALA ROMA"},
        FormatCase{"Chained", kDay, FieldType::Date, {"data", "maiuscolo"}, "15/03/2024"},
        FormatCase{"NullIsEmpty", QVariant(), FieldType::Currency, {"importo"}, ""},
        // Without a filter: by the column's type
        FormatCase{"CurrencyAsAmount", QStringLiteral("250.5000"), FieldType::Currency, {}, "250,50"},
        FormatCase{"DateAsDateTime", kAfternoon, FieldType::Date, {}, "16/03/2024 14:30:05"},
        FormatCase{"BooleanAsSi", true, FieldType::Boolean, {}, "Si"},
        FormatCase{"DoubleAsNumber", 0.5, FieldType::Double, {}, "0,5"},
        FormatCase{"TextAsIs", QStringLiteral("<b>X"), FieldType::VarWChar, {}, "<b>X"}),
    [](const auto& param) { return std::string(param.param.name); });

// A value a filter cannot read; the field type is always text in this suite.
struct RefusedCase {
    const char* name;
    QVariant value;
    const char* filter;
};

void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

class FilterRefuses : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(FilterRefuses, AValueItCannotRead)
{
    const RefusedCase& c = GetParam();
    try {
        formats::apply(c.value, FieldType::VarWChar, {QString::fromUtf8(c.filter)});
        FAIL() << "written";
    } catch (const platform::Error& e) {
        // The error's description must quote the refused value, for example abc for importo.
        EXPECT_TRUE(e.description().contains(c.value.toString())) << e.description().toStdString();
    }
}

// A date without zero padding, such as 2024-3-5 10:00, is refused rather than read.
INSTANTIATE_TEST_SUITE_P(Report, FilterRefuses,
                         ::testing::Values(RefusedCase{"TextAsAmount", QStringLiteral("abc"), "importo"},
                                           RefusedCase{"TextAsDate", QStringLiteral("domani"), "data"},
                                           RefusedCase{"ShortTextAsDate", QStringLiteral("2024-3-5 10:00"), "dataora"}),
                         [](const auto& param) { return std::string(param.param.name); });

} // namespace
