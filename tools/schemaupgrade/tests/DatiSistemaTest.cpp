// The reference data copy, through the real program: each kind of
// `DatiSistema` row, the key rules, the table that is emptied first, and the
// error stop that leaves the table being copied as it was.
#include "tools/schemaupgrade/CopiaDatiSistema.h"
#include "tools/schemaupgrade/tests/InstallazioneProva.h"

#include "tests/support/TempDirTest.h"

#include <gtest/gtest.h>

namespace {

// The same tables go into both the reference and the company. A DatiSistema row names a table, its
// key column, the key type (tipo) and the update letter (aggiorna); Ignota is there for a key type
// the copy does not know.
const QStringList tabelle = {
    QStringLiteral("CREATE TABLE DatiSistema (id counter primary key, nometabella text(50), nomechiave text(50), "
                   "tipo text(1), aggiorna text(1))"),
    QStringLiteral("CREATE TABLE ModelliApparecchi (id counter primary key, Codice text(20), Descrizione text(50))"),
    QStringLiteral("CREATE TABLE Causali (id counter primary key, Codice text(20), Descrizione text(50), Ordine long)"),
    QStringLiteral("CREATE TABLE Tariffe (id counter primary key, Numero double, Nome text(50), Quota long, "
                   "Sigla text(10), Importo currency)"),
    QStringLiteral("CREATE TABLE Province (id counter primary key, Sigla text(5), Nome text(50))"),
    QStringLiteral("CREATE TABLE Ignota (id counter primary key, Codice text(20))"),
};

// Dumps a table as one line per row in id order, with fields joined by '|', Null shown as "<null>"
// and numbers as QVariant::toString writes them (12.5). An empty table gives an empty string, and
// the table must have an id column.
QString righe(platform::db::Connection& c, const QString& tabella)
{
    QStringList out;
    for (const QVariantList& riga : c.prepareNative(QStringLiteral("SELECT * FROM %1 ORDER BY id").arg(tabella)).rows()) {
        QStringList r;
        for (const QVariant& v : riga)
            r.append(v.isNull() ? QStringLiteral("<null>") : v.toString());
        out.append(r.join(u'|'));
    }
    return out.join(u'\n');
}

// Each test gets a new installation in its own temporary "sala" folder, holding one Access
// company, SALA, whose database is database/Ditta.mdb.
class DatiSistemaTest : public TempDirTest {
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        installazione = std::make_unique<InstallazioneProva>(path(QStringLiteral("sala")));
        installazione->aggiungiAziendaAccess(QStringLiteral("SALA"), QStringLiteral("Ditta.mdb"));
    }

    // Both databases get every table; the reference's own statements (its DatiSistema rows and
    // data) and the company's own rows are added on top.
    void crea(const QStringList& rigaRiferimento, const QStringList& rigaDitta)
    {
        installazione->creaDatabase(QStringLiteral("Parametri/StrutturaBase.mdb"), tabelle + rigaRiferimento);
        installazione->creaDatabase(QStringLiteral("database/Ditta.mdb"), tabelle + rigaDitta);
    }

    std::unique_ptr<InstallazioneProva> installazione;
};

// Builds one DatiSistema row. The arguments go into the SQL without quoting, so they must not hold
// a quote.
QString dati(const char* tabella, const char* chiave, const char* tipo, const char* aggiorna)
{
    return QStringLiteral("INSERT INTO DatiSistema (nometabella, nomechiave, tipo, aggiorna) VALUES ('%1', '%2', '%3', '%4')")
        .arg(QLatin1String(tabella), QLatin1String(chiave), QLatin1String(tipo), QLatin1String(aggiorna));
}

} // namespace

TEST_F(DatiSistemaTest, EachKindOfRowLandsAsTheDirectorySays)
{
    // The reference's ids start at 100 and the company's counters at 1, so ids in the result tell
    // which side numbered each row. In ModelliApparecchi the company's rows 1 and 2 are deleted,
    // M1 and M2 get 3 and 4, and the second M1 ("Uno bis") overwrites row 3.
    crea({dati("Causali", "Codice", "T", "s"), dati("ModelliApparecchi", "Codice", "T", "S"),
          dati("Province", "Sigla", "T", "N"), dati("Tariffe", "Numero", "N", "A"),
          dati("Ignota", "Codice", "t", "S"),
          QStringLiteral("INSERT INTO ModelliApparecchi (id, Codice, Descrizione) VALUES (100, 'M1', 'Uno')"),
          QStringLiteral("INSERT INTO ModelliApparecchi (id, Codice, Descrizione) VALUES (101, 'M2', 'Due')"),
          QStringLiteral("INSERT INTO ModelliApparecchi (id, Codice, Descrizione) VALUES (102, 'M1', 'Uno bis')"),
          QStringLiteral("INSERT INTO Causali (id, Codice, Descrizione, Ordine) VALUES (100, 'C1', 'Vincita', 1)"),
          QStringLiteral("INSERT INTO Causali (id, Codice, Descrizione, Ordine) VALUES (101, 'D''Amico', 'Apostrofo', 2)"),
          QStringLiteral("INSERT INTO Causali (id, Codice, Descrizione, Ordine) VALUES (102, Null, 'Senza codice', 3)"),
          QStringLiteral("INSERT INTO Tariffe (id, Numero, Nome, Quota, Sigla, Importo) VALUES (100, 1, 'Base', 10, 'B', 5)"),
          QStringLiteral("INSERT INTO Tariffe (id, Numero, Nome, Quota, Sigla, Importo) VALUES (101, 12.5, 'Mezza', 20, 'M', 2.5)"),
          QStringLiteral("INSERT INTO Province (id, Sigla, Nome) VALUES (100, 'RM', 'Roma')"),
          QStringLiteral("INSERT INTO Province (id, Sigla, Nome) VALUES (101, 'MI', 'Milano')"),
          QStringLiteral("INSERT INTO Ignota (id, Codice) VALUES (100, 'X')")},
         {QStringLiteral("INSERT INTO ModelliApparecchi (Codice, Descrizione) VALUES ('OLD', 'Vecchio')"),
          QStringLiteral("INSERT INTO ModelliApparecchi (Codice, Descrizione) VALUES ('M2', 'Due vecchio')"),
          QStringLiteral("INSERT INTO Causali (Codice, Descrizione, Ordine) VALUES ('c1', 'Vecchia', 9)"),
          QStringLiteral("INSERT INTO Causali (Codice, Descrizione, Ordine) VALUES ('D''Amico', 'x', 0)"),
          QStringLiteral("INSERT INTO Causali (Codice, Descrizione, Ordine) VALUES ('', 'vuoto', 0)"),
          QStringLiteral("INSERT INTO Tariffe (Numero, Nome, Quota, Sigla, Importo) VALUES (1, Null, 0, '', 0)"),
          QStringLiteral("INSERT INTO Province (Sigla, Nome) VALUES ('RM', 'Roma vecchia')")});

    // esegui runs the program for code SALA; finito means it ended, and messaggi gathers every
    // message it showed, of which there must be none.
    const auto esito = installazione->esegui("SALA");
    ASSERT_TRUE(esito.finito);
    EXPECT_TRUE(esito.messaggi.isEmpty()) << esito.messaggi.join(u'\n').toStdString();
    auto c = installazione->apri(QStringLiteral("database/Ditta.mdb"));

    // emptied, then one row a key with the company's own counters
    EXPECT_EQ(righe(*c, QStringLiteral("ModelliApparecchi")), QStringLiteral("3|M1|Uno bis\n4|M2|Due"));
    // "s" overwrites like "S": the key matches without regard to case, with a
    // quote in it, and a Null key matches the empty text
    EXPECT_EQ(righe(*c, QStringLiteral("Causali")),
              QStringLiteral("1|C1|Vincita|1\n2|D'Amico|Apostrofo|2\n3|<null>|Senza codice|3"));
    // "A" fills Null and a numeric 0; the empty text and a currency 0 stay
    EXPECT_EQ(righe(*c, QStringLiteral("Tariffe")), QStringLiteral("1|1|Base|10||0\n2|12.5|Mezza|20|M|2.5"));
    // any other letter leaves the row; missing rows are inserted
    EXPECT_EQ(righe(*c, QStringLiteral("Province")), QStringLiteral("1|RM|Roma vecchia\n2|MI|Milano"));
    // a key type other than T and N: the row is passed by
    EXPECT_EQ(righe(*c, QStringLiteral("Ignota")), QString());
}

// The company has a unique index on Descrizione, and both reference rows of ModelliApparecchi say
// 'Stessa', so its second insert fails. The rows are handled in the order they were inserted, so
// Causali is already copied (Ordine is Null, as the reference gives none), ModelliApparecchi keeps
// its single old row although it was emptied first, and Province is never reached.
TEST_F(DatiSistemaTest, AFailedCopyLeavesTheTableAsItWasAndStopsWithTheErrorBox)
{
    crea({dati("Causali", "Codice", "T", "S"), dati("ModelliApparecchi", "Codice", "T", "S"),
          dati("Province", "Sigla", "T", "S"),
          QStringLiteral("INSERT INTO Causali (Codice, Descrizione) VALUES ('C1', 'Vincita')"),
          QStringLiteral("INSERT INTO ModelliApparecchi (Codice, Descrizione) VALUES ('M1', 'Stessa')"),
          QStringLiteral("INSERT INTO ModelliApparecchi (Codice, Descrizione) VALUES ('M2', 'Stessa')"),
          QStringLiteral("INSERT INTO Province (Sigla, Nome) VALUES ('RM', 'Roma')")},
         {QStringLiteral("CREATE UNIQUE INDEX ModelliApparecchi_Descrizione ON ModelliApparecchi (Descrizione)"),
          QStringLiteral("INSERT INTO ModelliApparecchi (Codice, Descrizione) VALUES ('OLD', 'Vecchio')")});

    const auto esito = installazione->esegui("SALA");
    ASSERT_TRUE(esito.finito);
    ASSERT_EQ(esito.messaggi.size(), 1);
    EXPECT_TRUE(esito.messaggi.at(0).startsWith(QStringLiteral("box|Errore|"))) << esito.messaggi.at(0).toStdString();
    auto c = installazione->apri(QStringLiteral("database/Ditta.mdb"));
    EXPECT_EQ(righe(*c, QStringLiteral("Causali")), QStringLiteral("1|C1|Vincita|<null>"));
    EXPECT_EQ(righe(*c, QStringLiteral("ModelliApparecchi")), QStringLiteral("1|OLD|Vecchio"));
    EXPECT_EQ(righe(*c, QStringLiteral("Province")), QString());
}

// The company has Zeta and the reference does not: the run stops with the error box, exit code 0,
// and the company's row stays.
TEST_F(DatiSistemaTest, ATableMissingFromTheReferenceStopsWithTheErrorBox)
{
    crea({dati("Zeta", "Codice", "T", "S")},
         {QStringLiteral("CREATE TABLE Zeta (id counter primary key, Codice text(20))"),
          QStringLiteral("INSERT INTO Zeta (Codice) VALUES ('Z')")});
    const auto esito = installazione->esegui("SALA");
    ASSERT_TRUE(esito.finito);
    EXPECT_EQ(esito.codice, 0);
    ASSERT_EQ(esito.messaggi.size(), 1);
    EXPECT_TRUE(esito.messaggi.at(0).startsWith(QStringLiteral("box|Errore|"))) << esito.messaggi.at(0).toStdString();
    EXPECT_EQ(righe(*installazione->apri(QStringLiteral("database/Ditta.mdb")), QStringLiteral("Zeta")), QStringLiteral("1|Z"));
}

// Type codes whose 0 counts as missing for the "A" letter. 6 and 11 are the codes the type maps in
// DdlStatementsTest turn into MONEY and BIT, which is why the currency 0 in Tariffe above is left
// unfilled.
TEST(IsNumeroTest, CurrencyAndYesNoAreNotNumbers)
{
    for (int tipo : {20, 14, 5, 3, 131, 4, 2, 16, 21, 19, 18, 17, 139})
        EXPECT_TRUE(schemora::CopiaDatiSistema::IsNumero(tipo)) << tipo;
    for (int tipo : {6, 11, 7, 202, 203, 0})
        EXPECT_FALSE(schemora::CopiaDatiSistema::IsNumero(tipo)) << tipo;
}
