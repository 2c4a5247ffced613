/*
 * Checks the text an amount field shows once it is left, as a table of typed input against
 * expected output, run under both locales the table helper provides. Each row passes the typed
 * text and the euro sign to FormattaValuta and compares the result. An empty expected value marks
 * input the function refuses.
 */
#include "modules/winnings/FormattaValuta.h"

#include "tests/support/LocaleTable.h"

#include <vector>

namespace {

struct FormatCase {
    const char* typed;
    const char* shown;
};

// Names each case by its typed and shown pair in gtest's output.
void PrintTo(const FormatCase& c, std::ostream* os)
{
    *os << '"' << c.typed << "\" -> \"" << c.shown << '"';
}

using FormattaValuta = LocaleTableTest<FormatCase>;

TEST_P(FormattaValuta, ShowsTheAmountTheFieldHoldsAfterLeavingIt)
{
    EXPECT_EQ(torvincite::FormattaValuta(QString::fromUtf8(row().typed), QStringLiteral("€")),
              QString::fromUtf8(row().shown));
}

// Worked rows: '1500,556' rounds to 1500,56, '2,675' gives 2,68 and '2,665' gives 2,66. A dot
// followed by three digits groups thousands, so '0.125' becomes 125,00, while a dot followed by
// one or two digits is a decimal point, so '12.5' becomes 12,5.
const std::vector<FormatCase> kCases = {
    // the hall's table
    {"1500", "1500,00"}, {"1.500", "1500,00"}, {"12.500", "12500,00"}, {"12.5", "12,5"}, {"12.50", "12,5"},
    {"1500,556", "1500,56"}, {"12abc", "12,00"}, {"abc", "0,00"}, {"", "0,00"}, {"€ 100", "€ 100"},
    {"100 EUR", "100 EUR"}, {"1.234,56", "1234,56"}, {"12.345,67", "12345,67"},
    // more of the same rules
    {"1,005", "1"}, {".5", "0,5"}, {"1 500", "1500,00"}, {"-5", "-5,00"}, {"12.5.3", "1253,00"},
    {"2,675", "2,68"}, {"-2,675", "-2,68"}, {"2,665", "2,66"}, {"abc,", ""}, {"0", "0,00"}, {"  1500  ", "1500,00"},
    {"5.", "5,00"}, {"0.125", "125,00"}, {"1.000.000", "1000000,00"}, {"12.345,6", "12345,6"}, {"12,5", "12,5"},
    {"1.2,5", ""}, {"1.234.5,6", ""}, {"1,5,3", ""},
    {"100 lire", "100 lire"}, {"100€", "100€"}, {"e", "e"}, {"2D2", "200,00"}, {"5D-1", "0,50"},
    {"99999999999999999999", ""}, {"1,5.25", ""}};

INSTANTIATE_TEST_SUITE_P(Winnings, FormattaValuta, underBothLocales(kCases), localeTableName<FormatCase>);

} // namespace
