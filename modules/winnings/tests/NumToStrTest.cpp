/*
 * Checks the two number-to-words functions against parameterised tables run under both locales.
 * The whole-number function writes Italian words, and the amount function writes the whole part in
 * words, then the separator, then two cent figures. Each row prints by its input, so a failing
 * instance names its case. Amounts over fifteen digits are expected in figures, and the lowest
 * qint64 cents value has a test of its own.
 */
#include "modules/winnings/ModNumToStr.h"

#include "tests/support/LocaleTable.h"

#include <limits>
#include <vector>

using platform::amount::Amount;

namespace {

struct WholeCase {
    qint64 n;
    const char* words;
};

// gtest finds this overload by argument-dependent lookup and prints the row's number instead of
// its raw bytes.
void PrintTo(const WholeCase& c, std::ostream* os)
{
    *os << c.n;
}

using NumToStrIntero = LocaleTableTest<WholeCase>;

TEST_P(NumToStrIntero, WritesTheWholeNumberInWords)
{
    EXPECT_EQ(torvincite::NumToStrIntero(row().n), QString::fromUtf8(row().words));
}

// The rows fix the rules. Zero and negatives give empty text. "venti" loses its vowel before uno
// and otto (21 "ventuno", 28 "ventotto"), but "cento" keeps it (108 "centootto"). One thousand is
// "mille" and its multiples take "mila" (2001 "duemilauno"). Millions and milliards are "un…" in
// the singular and plural above one (2000000 "duemilioni").
const std::vector<WholeCase> kWholes = {
    // the hall's table
    {1, "uno"}, {16, "sedici"}, {21, "ventuno"}, {28, "ventotto"}, {80, "ottanta"}, {99, "novantanove"},
    {100, "cento"}, {101, "centouno"}, {108, "centootto"}, {180, "centoottanta"}, {1000, "mille"},
    {1001, "milleuno"}, {1500, "millecinquecento"}, {2001, "duemilauno"}, {21000, "ventunomila"},
    {101000, "centounomila"}, {999999, "novecentonovantanovemilanovecentonovantanove"},
    {1000000, "unmilione"}, {1001000, "unmilionemille"},
    {1234567, "unmilioneduecentotrentaquattromilacinquecentosessantasette"}, {2000000, "duemilioni"},
    {1000000000, "unmiliardo"}, {2500000000, "duemiliardicinquecentomilioni"},
    // more of the same rules
    {0, ""}, {-5, ""}, {10, "dieci"}, {19, "diciannove"}, {20, "venti"}, {23, "ventitre"}, {31, "trentuno"},
    {38, "trentotto"}, {81, "ottantuno"}, {88, "ottantotto"}, {111, "centoundici"}, {200, "duecento"},
    {999, "novecentonovantanove"}, {1100, "millecento"}, {10000, "diecimila"}, {11000, "undicimila"},
    {1000001, "unmilioneuno"}, {2001000, "duemilionimille"}, {1000000001, "unmiliardouno"},
    {1001001001, "unmiliardounmilionemilleuno"}, {21000000000, "ventunomiliardi"},
    {1000000000000, "millemiliardi"},
    {123456789012345, "centoventitremilaquattrocentocinquantaseimiliardisettecentoottantanovemilioni"
                      "dodicimilatrecentoquarantacinque"}};

INSTANTIATE_TEST_SUITE_P(Winnings, NumToStrIntero, underBothLocales(kWholes), localeTableName<WholeCase>);

struct AmountCase {
    // Parsed by Amount::fromItalianText, so the comma is the decimal mark, as in "1234,56".
    const char* amount; // Italian text
    const char* separator;
    const char* words;
};

void PrintTo(const AmountCase& c, std::ostream* os)
{
    *os << '"' << c.amount << '"';
}

using NumToStr = LocaleTableTest<AmountCase>;

TEST_P(NumToStr, WritesTheAmountInWordsWithItsCents)
{
    const std::optional<Amount> amount = Amount::fromItalianText(QString::fromUtf8(row().amount));
    // Stops the case before the dereference below when the text does not parse.
    ASSERT_TRUE(amount);
    EXPECT_EQ(torvincite::NumToStr(*amount, QString::fromUtf8(row().separator)), QString::fromUtf8(row().words));
}

// A zero whole part is written "zero" only when the cents are zero too ("0,5" gives "/50").
// Negatives get "- ". Cents round half up ("2,675" gives 68) and may carry into the whole part
// ("0,999" gives "uno/00"). A result that rounds to zero drops its sign. The separator is inserted
// verbatim, even when empty.
const std::vector<AmountCase> kAmounts = {
    // the hall's table
    {"0", "/", "zero/00"}, {"1500", "/", "millecinquecento/00"}, {"1234,56", "/", "milleduecentotrentaquattro/56"},
    {"0,5", "/", "/50"}, {"-12", "/", "- dodici/00"},
    // more of the same rules
    {"1001000", "/", "unmilionemille/00"}, {"0,01", "/", "/01"}, {"-0,5", "/", "- /50"}, {"21,1", "/", "ventuno/10"},
    {"2,675", "/", "due/68"}, {"0,999", "/", "uno/00"}, {"1,995", "/", "due/00"}, {"-0,004", "/", "zero/00"},
    {"1500", " e ", "millecinquecento e 00"}, {"12,5", "", "dodici50"},
    {"999999999999999,99", "/",
     "novecentonovantanovemilanovecentonovantanovemiliardinovecentonovantanovemilioni"
     "novecentonovantanovemilanovecentonovantanove/99"},
    // past 15 digits: the figures
    {"1000000000000000", "/", "1000000000000000/00"}, {"-1234567890123456,78", "/", "- 1234567890123456/78"},
    {"92233720368547758,07", "/", "92233720368547758/07"}};

INSTANTIATE_TEST_SUITE_P(Winnings, NumToStr, underBothLocales(kAmounts), localeTableName<AmountCase>);

TEST(NumToStrLowest, TheLowestCentsAreWrittenInFigures)
{
    // qint64's lowest value, -9223372036854775808 cents, splits into 92233720368547758 and cents
    // 08. Its magnitude is one past qint64's maximum, so it cannot be negated within the type.
    EXPECT_EQ(torvincite::NumToStr(Amount::fromCents(std::numeric_limits<qint64>::min()), QStringLiteral("/")),
              QStringLiteral("- 92233720368547758/08"));
}

} // namespace
