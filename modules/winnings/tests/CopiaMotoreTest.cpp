// The work copy filled by the engine (the company's file attached, one INSERT ...
// SELECT) writes exactly what the row copy writes, value and storage class, or
// leaves the table to the row copy; the copy from a company's table gives the
// row copy's result either way.
#include "PrintFixture.h"

#include "modules/winnings/ModuloStampa.h"
#include "platform/db/AttachedCopy.h"
#include "platform/db/Connection.h"
#include "platform/errors/Error.h"

#include <QFile>

using platform::db::Connection;
using platform::db::ConnectionPtr;
namespace ModuloStampa = torvincite::ModuloStampa;

namespace {

// The company table also has Banca and the template has Altro; neither is listed, so neither is
// copied.
const QString kCampi = QStringLiteral("id,Testo,Memo,Giorno,SiNo,Importo,Numero,Misura,Quota");
// %1 receives the extra column each database adds.
const QString kTabella = QStringLiteral(
    "CREATE TABLE Tutto (id counter primary key, Testo text(20), Memo memo, Giorno datetime, SiNo yesno, "
    "Importo currency, Numero long, Misura double, Quota decimal(10,2)%1)");

ConnectionPtr openFile(const QString& file)
{
    platform::db::ConnectionInfo info;
    info.engine = platform::db::Engine::Access;
    info.file = file;
    return Connection::open(info);
}

class CopiaMotoreTest : public PrintTest {
protected:
    void SetUp() override
    {
        PrintTest::SetUp();
        // Creates the empty files the two connections then open.
        QFile(path(QStringLiteral("ditta.mdb"))).open(QIODevice::WriteOnly);
        QFile(path(QStringLiteral("modello.mdb"))).open(QIODevice::WriteOnly);
        ditta = openFile(path(QStringLiteral("ditta.mdb")));
        ditta->execute(kTabella.arg(QStringLiteral(", Banca text(50)")));
        // a column the copy does not list keeps its default
        openFile(path(QStringLiteral("modello.mdb")))->execute(kTabella.arg(QStringLiteral(", Altro text(10) DEFAULT 'x'")));
        // A long memo with quotes, an apostrophe, accents, an emoji and newlines, repeated 300
        // times.
        const QString memo = QStringLiteral("«Lungo» \"testo\" con l'apostrofo, àèìòù € 😀\n").repeated(300);
        // Row 1 fills every column; row 2 is all nulls; row 3 holds empty texts, zeros and
        // negatives; row 4 holds extremes such as 2147483647, 1e300 and a 1901 date.
        aggiungi({1, QStringLiteral("O'Brien \"Jr\""), memo, QDateTime(QDate(2024, 3, 15), QTime(14, 30)), true,
                  QStringLiteral("1500.5"), 42, 3.25, QStringLiteral("12.34")});
        aggiungi({2, QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant()});
        aggiungi({3, QStringLiteral(""), QStringLiteral(""), QDateTime(QDate(2024, 3, 16), QTime(0, 0)), false,
                  QStringLiteral("0"), -7, -0.5, QStringLiteral("-0.01")});
        aggiungi({4, QStringLiteral("Niccolò Àlvarez"), QStringLiteral("x"), QDate(1901, 12, 31), true,
                  QStringLiteral("99999999.9999"), 2147483647, 1e300, QStringLiteral("99999999.99")});
    }

    void TearDown() override
    {
        // The work connection is closed before the base teardown.
        print->closeWorkConnection();
        ditta.reset();
        PrintTest::TearDown();
    }

    void aggiungi(const QVariantList& valori) const
    {
        ditta->execute(QStringLiteral("INSERT INTO Tutto (%1) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)").arg(kCampi), valori);
    }

    // A fresh copy of the template, with the key 1 already there when asked.
    QString copia(const QString& nome, bool conRiga) const
    {
        const QString file = path(nome);
        // The old file is removed first, because QFile::copy does not overwrite an existing file.
        QFile::remove(file);
        QFile::copy(path(QStringLiteral("modello.mdb")), file);
        if (conRiga)
            openFile(file)->execute(QStringLiteral("INSERT INTO Tutto (id, Testo) VALUES (1, 'già qui')"));
        return file;
    }

    // Every column of the copy, as SQLite quotes the stored value (its storage class shows).
    static std::string righe(const QString& file)
    {
        // quote() prints text in quotes, integers and reals bare and NULL as NULL, so a change in
        // storage class changes the string.
        const auto rs = openFile(file)->openRecordset(QStringLiteral(
            "SELECT quote(id) || '|' || quote(Testo) || '|' || quote(Memo) || '|' || quote(Giorno) || '|' || "
            "quote(SiNo) || '|' || quote(Importo) || '|' || quote(Numero) || '|' || quote(Misura) || '|' || "
            "quote(Quota) || '|' || quote(Altro) AS riga FROM Tutto ORDER BY id"));
        QStringList out;
        for (; !rs->eof(); rs->moveNext())
            out << rs->text(QStringLiteral("riga"));
        return out.join(u'\n').toStdString();
    }

    // The row copy: the company's rows read into a recordset, then written.
    void perRighe(const QString& file, int modo) const
    {
        print->openWorkConnection(file);
        const auto src = ditta->openRecordset(QStringLiteral("SELECT Tutto.* FROM Tutto"));
        const auto dst = print->ApriRecordsetTemporaneo(QStringLiteral("SELECT * FROM Tutto"));
        print->CopiaRecordset(nullptr, kCampi, *src, *dst, modo, QStringLiteral("id"));
        print->closeWorkConnection();
    }

    std::optional<int> dalMotore(const QString& file, int modo) const
    {
        print->openWorkConnection(file);
        // The key column is given only for mode 1, as the row copy uses it.
        platform::db::TableCopy copy{QStringLiteral("Tutto"), QString(), {}, QStringLiteral("Tutto"), kCampi.split(u','),
                                     modo == 1 ? QStringLiteral("id") : QString(), true};
        // Returns the number of rows the engine copied, or nullopt when it leaves the table to the
        // row copy.
        const auto copiate = platform::db::copyAttached(print->workConnection(), *ditta, copy);
        print->closeWorkConnection();
        return copiate;
    }

    // The copy from the company's table, whichever way it goes.
    void dallaTabella(const QString& file, int modo) const
    {
        print->openWorkConnection(file);
        print->CopiaRecordset(nullptr, kCampi, {ditta, QStringLiteral("Tutto"), QString(), {}},
                              QStringLiteral("Tutto"), modo, QStringLiteral("id"));
        print->closeWorkConnection();
    }

    ConnectionPtr ditta;
};

TEST_F(CopiaMotoreTest, TheEngineWritesWhatTheRowCopyWritesNullsQuotesDatesAmountsAndLongTexts)
{
    for (const int modo : {0, 1}) {
        SCOPED_TRACE(modo);
        const QString motore = copia(QStringLiteral("motore.mdb"), modo == 1);
        const QString riga = copia(QStringLiteral("righe.mdb"), modo == 1);
        // In mode 1 the template's row with key 1 stays, so 3 rows are copied and O'Brien is
        // absent; mode 0 copies all 4.
        EXPECT_EQ(dalMotore(motore, modo), std::optional<int>(modo == 1 ? 3 : 4));
        perRighe(riga, modo);
        EXPECT_EQ(righe(motore), righe(riga));
        EXPECT_EQ(righe(motore).find("'O''Brien \"Jr\"'|") != std::string::npos, modo == 0) << righe(motore);
        // Row 3's midnight date is stored as a bare '2024-03-16', and its zeros and negatives keep
        // their numeric forms.
        EXPECT_NE(righe(motore).find("|'2024-03-16'|0|0|-7|-0.5|-0.01|'x'"), std::string::npos) << righe(motore);
    }
}

TEST_F(CopiaMotoreTest, AWorkConnectionInATransactionCopiesRowByRow)
{
    const QString file = copia(QStringLiteral("motore.mdb"), false);
    print->openWorkConnection(file);
    // With a transaction open on the work connection the engine declines, and CopiaRecordset
    // copies row by row with the same result.
    platform::db::Transaction transaction(print->workConnection());
    platform::db::TableCopy copy{QStringLiteral("Tutto"), QString(), {}, QStringLiteral("Tutto"), kCampi.split(u','),
                                 QString(), true};
    EXPECT_EQ(platform::db::copyAttached(print->workConnection(), *ditta, copy), std::nullopt);
    print->CopiaRecordset(nullptr, kCampi, {ditta, QStringLiteral("Tutto"), QString(), {}},
                          QStringLiteral("Tutto"), 0, QString());
    transaction.commit();
    print->closeWorkConnection();
    const QString riga = copia(QStringLiteral("righe.mdb"), false);
    perRighe(riga, 0);
    EXPECT_EQ(righe(file), righe(riga));
}

// What the company's connection has written and not yet committed is read through it.
TEST_F(CopiaMotoreTest, ACompanyInsideATransactionIsReadThroughItsConnection)
{
    const QString file = copia(QStringLiteral("motore.mdb"), false);
    // Row 5 is uncommitted yet must still reach the copy.
    platform::db::Transaction transaction(*ditta);
    aggiungi({5, QStringLiteral("in corso"), QVariant(), QVariant(), false, QVariant(), QVariant(), QVariant(), QVariant()});
    dallaTabella(file, 0);
    transaction.commit();
    EXPECT_EQ(openFile(file)->scalar(QStringLiteral("SELECT group_concat(id) FROM (SELECT id FROM Tutto ORDER BY id)"))
                  .toString(),
              QStringLiteral("1,2,3,4,5"));
}

TEST_F(CopiaMotoreTest, TheConditionPicksTheSameRows)
{
    const QString motore = copia(QStringLiteral("motore.mdb"), false);
    print->openWorkConnection(motore);
    // The bound range [15 March, 16 March) selects row 1 at 14:30; row 3, at midnight on the 16th,
    // fails the strict upper bound.
    print->CopiaRecordset(nullptr, kCampi,
                          {ditta, QStringLiteral("Tutto"), QStringLiteral("Giorno >= ? AND Giorno < ?"),
                           {QDateTime(QDate(2024, 3, 15), QTime(0, 0)), QDateTime(QDate(2024, 3, 16), QTime(0, 0))}},
                          QStringLiteral("Tutto"), 0, QString());
    print->closeWorkConnection();
    EXPECT_EQ(openFile(motore)->scalar(QStringLiteral("SELECT group_concat(id) FROM Tutto")).toString(),
              QStringLiteral("1"));
}

// Stored forms the layer would not write back as they are: the engine leaves
// them to the row copy, and the copy from the table ends as the row copy does.
struct Forma {
    const char* nome;
    const char* colonna;
    QVariant memorizzato; // stored as it is, through the engine's own statement
    // True where the engine is expected to copy this stored form itself.
    bool motore;          // the engine copies the table itself
};

void PrintTo(const Forma& f, std::ostream* os) { *os << f.nome; }

class FormaTest : public CopiaMotoreTest, public ::testing::WithParamInterface<Forma> {};

TEST_P(FormaTest, EndsAsTheRowCopy)
{
    const Forma& f = GetParam();
    // executeNative stores the value as given, so the layer's own conversions do not change it.
    ditta->executeNative(QStringLiteral("UPDATE Tutto SET %1 = ? WHERE id = 3").arg(QLatin1String(f.colonna)),
                         {f.memorizzato});
    const QString motore = copia(QStringLiteral("motore.mdb"), false);
    EXPECT_EQ(dalMotore(motore, 0).has_value(), f.motore);

    const QString tabella = copia(QStringLiteral("tabella.mdb"), false);
    const QString riga = copia(QStringLiteral("righe.mdb"), false);
    QString erroreTabella, erroreRighe;
    // Both paths must fail with the same description, or neither may fail, and both must leave the
    // same rows.
    try {
        dallaTabella(tabella, 0);
    } catch (const platform::Error& e) {
        erroreTabella = e.description();
    }
    try {
        perRighe(riga, 0);
    } catch (const platform::Error& e) {
        erroreRighe = e.description();
    }
    EXPECT_EQ(erroreTabella, erroreRighe);
    EXPECT_EQ(righe(tabella), righe(riga));
    // When the engine copied, its rows must match the row copy's as well.
    if (f.motore) {
        EXPECT_EQ(righe(motore), righe(riga));
    }
}

// Ten emoji are twenty UTF-16 units and fit text(20); eleven are twenty-two and do not. Twenty-one
// plain letters also exceed the template's column.
INSTANTIATE_TEST_SUITE_P(
    Forme, FormaTest,
    ::testing::Values(
        Forma{"DateWithT", "Giorno", QStringLiteral("2024-03-15T14:30:00"), false},
        Forma{"DateWithMilliseconds", "Giorno", QStringLiteral("2024-03-15 14:30:00.250"), false},
        Forma{"MidnightWithItsTime", "Giorno", QStringLiteral("2024-03-15 00:00:00"), false},
        Forma{"NoDate", "Giorno", QStringLiteral("ieri"), false},
        Forma{"DateAndTime", "Giorno", QStringLiteral("2024-03-15 23:59:59"), true},
        Forma{"YesNoAsText", "SiNo", QStringLiteral("True"), false},
        Forma{"YesNoFive", "SiNo", 5, false},
        Forma{"AmountWithMorePlaces", "Importo", 0.1 + 0.2, false},
        Forma{"AmountAsText", "Importo", QStringLiteral("12,50"), false},
        Forma{"AmountOfFourPlaces", "Importo", 0.0001, true},
        Forma{"FractionInAWholeNumber", "Numero", 4.6, false},
        Forma{"TwentyAccentedLetters", "Testo", QStringLiteral("àèìòùàèìòùàèìòùàèìòù"), true},
        Forma{"TenFacesAreTwentyUnits", "Testo", QStringLiteral("😀😀😀😀😀😀😀😀😀😀"), true},
        Forma{"ElevenFacesAreTooLong", "Testo", QStringLiteral("😀😀😀😀😀😀😀😀😀😀😀"), false},
        Forma{"TwentyLetters", "Testo", QStringLiteral("abcdefghijabcdefghij"), true},
        Forma{"TooLongForTheTemplate", "Testo", QStringLiteral("abcdefghijabcdefghijk"), false},
        Forma{"WholeNumberInADouble", "Misura", 7, true}),
    [](const auto& param) { return std::string(param.param.nome); });

} // namespace
