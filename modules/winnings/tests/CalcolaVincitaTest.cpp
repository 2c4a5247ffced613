/*
 * Table tests of CalcolaVincita, each run under both locales. Every typed value must give the
 * expected paid amount, deduction and payment type, with Contanti as the starting type. A second
 * table sends two successive values through FormattaValuta and then CalcolaVincita, carrying the
 * type from the first step to the second.
 */
#include "modules/winnings/CalcolaVincita.h"
#include "modules/winnings/FormattaValuta.h"

#include "tests/support/LocaleTable.h"

#include <vector>

using torvincite::CalcolaVincita;
using torvincite::WinningFigures;

namespace {

struct WinningCase {
    const char* valore;     // txtValore
    const char* vincita;    // txtVincita afterwards
    const char* detrazione; // txtDetrazione afterwards
    const char* tipo;       // the payment type afterwards, from "Contanti"
};

void PrintTo(const WinningCase& c, std::ostream* os)
{
    *os << '"' << c.valore << '"';
}

// The payment type the combo box shows after the rule, from the one it showed.
QString tipoDopo(const WinningFigures& figures, const QString& prima)
{
    // When the rule sets no type, the combo box keeps the one it showed.
    return figures.tipoPagamento.value_or(prima);
}

using CalcolaVincitaTable = LocaleTableTest<WinningCase>;

TEST_P(CalcolaVincitaTable, ComputesPaidDeductionAndPaymentType)
{
    const WinningFigures figures = CalcolaVincita(QString::fromUtf8(row().valore));
    EXPECT_EQ(figures.vincita, QString::fromUtf8(row().vincita));
    EXPECT_EQ(figures.detrazione, QString::fromUtf8(row().detrazione));
    EXPECT_EQ(tipoDopo(figures, QStringLiteral("Contanti")), QString::fromUtf8(row().tipo));
}

// The rows show Contanti up to 1000, Assegno above 1000 up to 5000 and Bonifico above 5000. The
// deduction is 0 in every row. "1000,005" stays 1000 and Contanti, while "1000,0051" becomes
// 1000,01 and Assegno. Text with a currency sign or a dot separator, and empty text, pays 0.
const std::vector<WinningCase> kCases = {
    {"1500", "1500", "0", "Assegno"}, {"1500,00", "1500", "0", "Assegno"}, {"1500,5", "1500,5", "0", "Assegno"},
    {"500", "500", "0", "Contanti"}, {"500,01", "500,01", "0", "Contanti"},
    {"1000", "1000", "0", "Contanti"}, {"1000,01", "1000,01", "0", "Assegno"},
    {"1000,004", "1000", "0", "Contanti"}, {"1000,005", "1000", "0", "Contanti"}, {"1000,0051", "1000,01", "0", "Assegno"},
    {"5000", "5000", "0", "Assegno"}, {"5000,01", "5000,01", "0", "Bonifico"}, {"6000", "6000", "0", "Bonifico"},
    {"0,00", "0", "0", "Contanti"}, {"0", "0", "0", "Contanti"}, {"2,675", "2,68", "0", "Contanti"},
    {"-5,00", "-5", "0", "Contanti"},
    // no amount: nothing paid, the type left alone
    {"€ 100", "0", "0", "Contanti"}, {"100 EUR", "0", "0", "Contanti"}, {"", "0", "0", "Contanti"},
    {"abc,", "0", "0", "Contanti"}, {"1.500", "0", "0", "Contanti"}};

INSTANTIATE_TEST_SUITE_P(Winnings, CalcolaVincitaTable, underBothLocales(kCases), localeTableName<WinningCase>);

// Leaving the field twice: each departure formats the text and applies the rule
// to the type the combo box shows.
struct TwoAmountsCase {
    const char* first;
    const char* second;
    const char* tipo;
};

void PrintTo(const TwoAmountsCase& c, std::ostream* os)
{
    *os << c.first << " then " << c.second;
}

using TwoDepartures = LocaleTableTest<TwoAmountsCase>;

TEST_P(TwoDepartures, ThePaymentTypeFollowsTheSteps)
{
    QString tipo = QStringLiteral("Contanti");
    for (const char* typed : {row().first, row().second}) {
        const QString shown = torvincite::FormattaValuta(QString::fromUtf8(typed), QStringLiteral("€"));
        tipo = tipoDopo(CalcolaVincita(shown), tipo);
    }
    EXPECT_EQ(tipo, QString::fromUtf8(row().tipo));
}

// The expectations show that an amount of 1000 or less leaves the earlier type: 2000 then 800
// stays Assegno. A higher band replaces it: 6000 then 2000 ends Assegno.
const std::vector<TwoAmountsCase> kTwoAmounts = {
    {"2000", "800", "Assegno"}, {"6000", "2000", "Assegno"}, {"6000", "800", "Bonifico"},
    {"2000", "6000", "Bonifico"}, {"800", "€ 100", "Contanti"}, {"2000", "€ 100", "Assegno"}};

INSTANTIATE_TEST_SUITE_P(Winnings, TwoDepartures, underBothLocales(kTwoAmounts), localeTableName<TwoAmountsCase>);

} // namespace
