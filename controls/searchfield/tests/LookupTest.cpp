// The lookups on SQLite and MariaDB: a typed text matched against the records
// of Query, the description of a key, the field kinds of every column type.
#include "controls/searchfield/FieldKind.h"
#include "controls/searchfield/tests/SearchFieldFixture.h"

#include <QTest>

using platform::db::Engine;
using platform::ui::Button;
using platform::ui::Icon;
using txttorricerca::FieldKind;
using txttorricerca::PropertyBag;

namespace {

// The line VerificaRicerca puts before errorText, so every failure of a search starts with it.
const QString kAttivaRicerca = QStringLiteral("Si è verificato un errore nella funzione AttivaRicerca.\r");
// Both constants are -1. kNoWindow is read only from windowRows and kCancel only from answerRow,
// so they never clash.
constexpr int kNoWindow = -1;
constexpr int kCancel = -1;

// One row of the lookup table. The typed text and an optional Visualizza go in; the window, Text,
// events, box text and error box are checked.
struct LookupCase {
    const char* name;
    const char* visualizza; // nullptr: the host's
    const char* typed;
    int answerRow;          // the row chosen in the window, or kCancel
    // what follows
    int windowRows;         // records the window offers, or kNoWindow
    int chosen;             // customer id now in Text, 0 for none
    int events;             // Selezionato
    const char* box;        // the box's text; nullptr: the host's description of the chosen customer
    const char* error;      // the start of an error box, or nullptr
};

// Lets gtest print a failing case by its name alone.
void PrintTo(const LookupCase& c, std::ostream* os) { *os << c.name; }

// Each case runs on each engine, and the engine comes from the tuple's first element.
class Lookups : public SearchFieldTest, public ::testing::WithParamInterface<std::tuple<Engine, LookupCase>> {
protected:
    Engine engine() const override { return std::get<0>(GetParam()); }
};

TEST_P(Lookups, TheTypedTextIsTakenOrOffered)
{
    const LookupCase& c = std::get<1>(GetParam());
    // A null visualizza keeps the fixture's own description columns.
    if (c.visualizza)
        ricerca->setVisualizza(QLatin1String(c.visualizza));
    // Queues the row the window answers with. Without one the window closes with no choice, as the
    // kCancel cases expect.
    if (c.answerRow != kCancel)
        (*searches)->answerRow(c.answerRow);

    searchFor(QString::fromUtf8(c.typed));

    const auto shown = shownWindows();
    if (c.windowRows == kNoWindow) {
        EXPECT_TRUE(shown.isEmpty());
    } else {
        ASSERT_EQ(shown.size(), 1);
        EXPECT_EQ(shown.first().rows->recordCount(), c.windowRows);
    }
    // chosen 0 means Text must stay empty.
    EXPECT_EQ(ricerca->Text(), c.chosen ? customer(c.chosen).codCliente : QString());
    EXPECT_EQ(selezionato, c.events);
    // With box null, the box must hold what the host gives as the chosen customer's description.
    EXPECT_EQ(ricerca->TextTxe(), c.box ? QString::fromUtf8(c.box) : hostDescription(c.chosen));
    if (!c.error) {
        EXPECT_TRUE((*messages)->shown().isEmpty()) << (*messages)->shownTexts().join(QLatin1Char('|')).toStdString();
    } else {
        ASSERT_EQ((*messages)->shown().size(), 1);
        const auto& box = (*messages)->shown().first().message;
        // Only the start of the text is compared, so the description that follows may differ.
        EXPECT_TRUE(box.text.startsWith(QString::fromUtf8(c.error))) << box.text.toStdString();
        EXPECT_EQ(box.icon, Icon::Critical);
        EXPECT_EQ(box.title, QStringLiteral("txtTorRicerca"));
    }
}

// The expected starts of the error boxes for letters typed against a number column and for a
// Visualizza column that Query lacks.
const char* const kLetters = "Si è verificato un errore nella funzione AttivaRicerca.\r13 - ";
const char* const kMissing = "Si è verificato un errore nella funzione AttivaRicerca.\r3265 - ";

// Worked cases: Ross offers 2 rows, and choosing row 1 takes customer 4 with 2 events, one from
// setText and one from VerificaRicerca. Typing 12 against id offers 3 of the 14 records, and row 0
// takes customer 12. An empty box offers all 14.
INSTANTIATE_TEST_SUITE_P(
    SearchField, Lookups,
    ::testing::Combine(
        ::testing::Values(Engine::Access, Engine::MySql),
        ::testing::Values(
            LookupCase{"UniqueFiscalCodeFragment", nullptr, "mra70", kCancel, kNoWindow, 1, 1, nullptr, nullptr},
            LookupCase{"SurnameThroughTheSecondColumn", nullptr, "Bianchi", kCancel, kNoWindow, 2, 1, nullptr, nullptr},
            LookupCase{"Apostrophe", nullptr, "O'Neil", kCancel, kNoWindow, 3, 1, nullptr, nullptr},
            LookupCase{"AccentedLettersIgnoreCase", nullptr, "LÀZZARI", kCancel, kNoWindow, 5, 1, nullptr, nullptr},
            LookupCase{"PercentIsItself", nullptr, "50%", kCancel, kNoWindow, 6, 1, nullptr, nullptr},
            LookupCase{"UnderscoreIsItself", nullptr, "a_b", kCancel, kNoWindow, 8, 1, nullptr, nullptr},
            LookupCase{"SeveralAreOfferedAndTheChoiceRaisesTwoEvents", nullptr, "Ross", 1, 2, 4, 2, nullptr, nullptr},
            LookupCase{"AWindowClosedWithoutAChoiceChangesNothing", nullptr, "Ross", kCancel, 2, 0, 0, "Ross", nullptr},
            LookupCase{"SurnameAndNameUsuallyFindNothing", nullptr, "Rossi Mario", kCancel, 0, 0, 0, "Rossi Mario",
                       nullptr},
            LookupCase{"AnEmptyBoxOffersEveryRecord", nullptr, "", kCancel, 14, 0, 0, "", nullptr},
            LookupCase{"ALeadingBlankOffersEveryRecord", nullptr, " Rossi", kCancel, 14, 0, 0, " Rossi", nullptr},
            LookupCase{"OneColumnTakenShowsItAlone", "Cognome", "bianchi", kCancel, kNoWindow, 2, 1, "Bianchi",
                       nullptr},
            LookupCase{"OneColumnTriedTwice", "Cognome", "zzz", kCancel, 0, 0, 0, "zzz", nullptr},
            LookupCase{"NumberColumnAtOrAbove", "id,Cognome", "12", 0, 3, 12, 2, "12 Neri 12 ", nullptr},
            LookupCase{"NumberWithADecimalComma", "id,Cognome", "12,5", kCancel, 2, 0, 0, "12,5", nullptr},
            LookupCase{"LettersAgainstANumberColumn", "id,Cognome", "ab", kCancel, kNoWindow, 0, 0, "ab", kLetters},
            LookupCase{"DateColumnIsNotFiltered", "DataNascita,Cognome", "1970", kCancel, 14, 0, 0, "1970", nullptr},
            LookupCase{"MissingFirstColumn", "Nessuna,Cognome", "Rossi", kCancel, kNoWindow, 0, 0, "Rossi", kMissing},
            LookupCase{"MissingSecondColumn", "codfiscale,Cognomi", "zzz", kCancel, kNoWindow, 0, 0, "zzz",
                       kMissing})),
    [](const ::testing::TestParamInfo<std::tuple<Engine, LookupCase>>& param) {
        // Names each instance by case and engine, for example Apostrophe_MariaDb. Any engine other
        // than MySql gets the _Sqlite suffix.
        return std::string(std::get<1>(param.param).name)
            + (std::get<0>(param.param) == Engine::MySql ? "_MariaDb" : "_Sqlite");
    });

// Lookup tests that are not table-driven, instantiated once per engine.
class EngineLookups : public EngineSearchFieldTest {};

TEST_P(EngineLookups, TheWindowGetsItsMembersInOrder)
{
    searchFor(QString());
    const auto shown = shownWindows();
    ASSERT_EQ(shown.size(), 1);
    const auto& window = shown.first();
    // The members are listed in the order VerificaRicerca writes them, ending with Ricerca.
    EXPECT_EQ(window.written,
              (QStringList{"user", "Modulo", "Caption", "Recordset", "RecordsetOperatori", "RecordsetViste",
                           "CampoRicerca", "PercorsoPers", "percorso", "StatusBar", "Toolbar", "FilterBar",
                           "WindowsState", "Ricerca"}));
    EXPECT_EQ(window.user, QStringLiteral("Vezor"));
    EXPECT_EQ(window.modulo, QStringLiteral("Anagrafica"));
    EXPECT_EQ(window.caption, QStringLiteral("Ricerca"));
    EXPECT_EQ(window.campoRicerca, QStringLiteral("codCliente"));
    EXPECT_EQ(window.percorso, host->percorso());
    // Here PercorsoPers is the host path followed by pers/, from join plus the trailing separator.
    EXPECT_EQ(window.percorsoPers, host->percorso() + QStringLiteral("pers/"));
    EXPECT_EQ(window.statusBar, 1);
    EXPECT_EQ(window.toolbar, 0);
    EXPECT_EQ(window.filterBar, 1);
    EXPECT_EQ(window.windowsState, 1);
    ASSERT_TRUE(window.operators && window.views);
    EXPECT_TRUE(window.operators->hasField(QStringLiteral("CodiceUtente")));
    EXPECT_TRUE(window.views->hasField(QStringLiteral("Definizione")));
    // The first row is Bianchi because an empty box clears the filter and leaves Query's order.
    EXPECT_EQ(window.rows->text(QStringLiteral("Cognome")), QStringLiteral("Bianchi")) << "in the Query's order";
}

// A single match has the window created and given its first three members, but Ricerca is never
// called.
TEST_P(EngineLookups, ASingleMatchCreatesTheWindowButDoesNotShowIt)
{
    searchFor(QStringLiteral("mra70"));
    ASSERT_EQ((*searches)->requests().size(), 1);
    EXPECT_EQ((*searches)->requests().first().written, (QStringList{"user", "Modulo", "Caption"}));
}

// A Query naming no table fails in openRecords before the window is created, so no request exists
// and Text keeps 1-1.
TEST_P(EngineLookups, AFailingQueryShowsTheBoxAndChangesNothing)
{
    ricerca->setText(QStringLiteral("1-1"));
    ricerca->setQuery(QStringLiteral("select * from Nessuna"));
    searchFor(QStringLiteral("Bianchi"));
    ASSERT_EQ((*messages)->shown().size(), 1);
    EXPECT_TRUE((*messages)->shown().first().message.text.startsWith(kAttivaRicerca));
    EXPECT_EQ(ricerca->Text(), QStringLiteral("1-1"));
    EXPECT_TRUE((*searches)->requests().isEmpty());
}

TEST_P(EngineLookups, KeysOfEveryKindFindTheirRecord)
{
    struct Key {
        const char* column;
        QString key;
        int id; // 0: no record
    };
    // Date keys are given in both shapes they can arrive in: QVariant's text for the date-time,
    // and yyyy-MM-dd.
    const QDateTime born(customer(3).dataNascita, QTime(0, 0));
    // CODCLIENTE checks that the column name matches in any case. Id 99 and the 1999 date find
    // nothing, so the box is left empty with no event.
    for (const Key& k : {Key{"codCliente", QStringLiteral("1-4"), 4}, Key{"CODCLIENTE", QStringLiteral("1-4"), 4},
                         Key{"id", QStringLiteral("3"), 3}, Key{"id", QStringLiteral("99"), 0},
                         // the date of a record as the window or a single match hands it over
                         Key{"DataNascita", QVariant(born).toString(), 3},
                         Key{"DataNascita", born.toString(QStringLiteral("yyyy-MM-dd")), 3},
                         Key{"DataNascita", QStringLiteral("1999-09-09"), 0}}) {
        SCOPED_TRACE(k.column + (" " + k.key.toStdString()));
        // Reset on each pass, since every key that is found raises one Selezionato through
        // CaricaDescrizione.
        selezionato = 0;
        ricerca->setCampoRicerca(QLatin1String(k.column));
        ricerca->setText(k.key);
        EXPECT_EQ(ricerca->TextTxe(), k.id ? hostDescription(k.id) : QString());
        EXPECT_EQ(selezionato, k.id ? 1 : 0);
    }
    EXPECT_TRUE((*messages)->shown().isEmpty()) << (*messages)->shownTexts().join(QLatin1Char('|')).toStdString();
}

// A key that is not a number fails against the number column. CaricaDescrizione has already
// cleared the box, so it stays empty and no event is raised.
TEST_P(EngineLookups, AKeyThatIsNoNumberAgainstANumberKeyShowsItsError)
{
    ricerca->setCampoRicerca(QStringLiteral("id"));
    ricerca->setText(QStringLiteral("abc"));
    ASSERT_EQ((*messages)->shown().size(), 1);
    EXPECT_EQ((*messages)->shown().first().message.text, QStringLiteral("13 - Tipo non corrispondente"));
    EXPECT_EQ(ricerca->TextTxe(), QString());
    EXPECT_EQ(selezionato, 0);
}

TEST_P(EngineLookups, EveryColumnTypeHasItsKind)
{
    // Creates one column of each type in the company database. In the expected kinds below, short,
    // byte, single, bigint and yes/no count as Text.
    host->exec(fixture::FixtureHost::Db::Ditta,
               QStringLiteral("CREATE TABLE Tipi (Contatore counter primary key, Lungo long, Corto short, Byte1 byte, "
                              "Singolo single, Doppio double, Valuta currency, Decimale decimal(10,2), "
                              "Numerico numeric(12,3), Grande bigint, Data datetime, SiNo yes/no, Testo text(10), "
                              "Nota memo)"));
    const auto rows = host->openrecordset(QStringLiteral("select * from Tipi"));
    const QList<std::pair<const char*, FieldKind>> expected{
        {"Contatore", FieldKind::Number}, {"Lungo", FieldKind::Number},   {"Corto", FieldKind::Text},
        {"Byte1", FieldKind::Text},       {"Singolo", FieldKind::Text},   {"Doppio", FieldKind::Number},
        {"Valuta", FieldKind::Number},    {"Decimale", FieldKind::Number}, {"Numerico", FieldKind::Number},
        {"Grande", FieldKind::Text},      {"Data", FieldKind::Date},      {"SiNo", FieldKind::Text},
        {"Testo", FieldKind::Text},       {"Nota", FieldKind::Text}};
    for (const auto& [column, kind] : expected) {
        const int type = rows->field(QLatin1String(column)).type;
        EXPECT_EQ(txttorricerca::fieldKind(type), kind) << column << " type " << type;
    }
}

INSTANTIATE_TEST_SUITE_P(SearchField, EngineLookups, ::testing::Values(Engine::Access, Engine::MySql), engineTestName);

// Checks fieldKind on raw ADO type codes, with no database involved.
TEST(FieldKind, AdoCodes)
{
    for (int type : {6, 14, 5, 3, 131})
        EXPECT_EQ(txttorricerca::fieldKind(type), FieldKind::Number) << type;
    for (int type : {133, 134, 135, 7})
        EXPECT_EQ(txttorricerca::fieldKind(type), FieldKind::Date) << type;
    for (int type : {2, 4, 11, 16, 17, 20, 202, 203, 205})
        EXPECT_EQ(txttorricerca::fieldKind(type), FieldKind::Text) << type;
}

// typedNumber accepts a comma or a point as the decimal separator, and surrounding blanks. A
// thousands separator, trailing letters, empty text, inf and nan give no number.
TEST(FieldKind, TypedNumbers)
{
    EXPECT_EQ(txttorricerca::typedNumber(QStringLiteral("12")), 12.0);
    EXPECT_EQ(txttorricerca::typedNumber(QStringLiteral(" 12,5 ")), 12.5);
    EXPECT_EQ(txttorricerca::typedNumber(QStringLiteral("12.5")), 12.5);
    EXPECT_EQ(txttorricerca::typedNumber(QStringLiteral("-3")), -3.0);
    for (const char* text : {"ab", "", "12a", "1.234,5", "inf", "nan"})
        EXPECT_FALSE(txttorricerca::typedNumber(QLatin1String(text))) << text;
}

} // namespace
