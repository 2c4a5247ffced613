// The comparison's statements for SQL Server and MySQL, from scratch-table rows
// written by hand: the catalogue queries run for real on a SQLite reference,
// the statements are recorded instead of run.
#include "tools/schemaupgrade/ConfrontoStruttura.h"
#include "tools/schemaupgrade/DdlMySql.h"
#include "tools/schemaupgrade/DdlSqlServer.h"
#include "tools/schemaupgrade/PassiDdlTesto.h"
#include "tools/schemaupgrade/TabelleCatalogo.h"
#include "tools/schemaupgrade/TipiColonna.h"
#include "tools/schemaupgrade/tests/InstallazioneProva.h"

#include "tests/support/TempDirTest.h"

#include <gtest/gtest.h>

using namespace schemora;

namespace {

// One row for a column scratch table, its fields written in this order to nometabella, nomecampo,
// tipo, dimensione, scala and contatore; the position in its array supplies ordine.
struct Colonna {
    const char* tabella;
    const char* campo;
    int tipo;
    int dimensione;
    int scala;
    bool contatore;
};

// One row for an index scratch table; an index on several columns takes one row per column under
// the same name, as NomeCognome does.
struct Indice {
    const char* tabella;
    const char* indice;
    const char* campo;
    bool primaria;
};

// The reference: Clienti and Nuova. The company: CLIENTI only (another letter
// case), one text column narrower and one wider, two columns missing.
const Colonna base[] = {
    {"Clienti", "id", 3, 4, 0, true},         {"Clienti", "Nome", 202, 50, 0, false},
    {"Clienti", "Cognome", 202, 50, 0, false}, {"Clienti", "Indirizzo", 202, 50, 0, false},
    {"Clienti", "Note", 203, 0, 0, false},      {"Clienti", "Attivo", 11, 2, 0, false},
    {"Clienti", "Saldo", 6, 8, 0, false},       {"Clienti", "Prezzo", 14, 10, 2, false},
    {"Clienti", "Sconto", 4, 4, 0, false},      {"Nuova", "id", 3, 4, 0, true},
    {"Nuova", "Descrizione", 202, 100, 0, false}, {"Nuova", "Flag", 11, 2, 0, false},
};
// Against the reference, nome is 30 against 50, so both dialects widen it; Indirizzo is 100
// against 50, which only SQL Server restates; Cognome, Prezzo and Sconto are absent and get added.
const Colonna dest[] = {
    {"CLIENTI", "ID", 3, 4, 0, false},       {"CLIENTI", "nome", 202, 30, 0, false},
    {"CLIENTI", "Indirizzo", 202, 100, 0, false}, {"CLIENTI", "Note", 203, 100, 0, false},
    {"CLIENTI", "Attivo", 11, 2, 0, false},  {"CLIENTI", "Saldo", 6, 8, 0, false},
};
// NomeCognome's two rows make one index whose columns come out sorted, Cognome before Nome;
// Nuova's key is created because the company has no Nuova table.
const Indice baseIndici[] = {
    {"Clienti", "PrimaryKey", "id", true},       {"Clienti", "NomeCognome", "Nome", false},
    {"Clienti", "NomeCognome", "Cognome", false}, {"Clienti", "CodCliente", "Nome", false},
    {"Nuova", "PrimaryKey", "id", true},
};
// Table and index names are in lower case, yet primarykey still matches Clienti's PrimaryKey, so
// no key statement for Clienti is expected.
const Indice destIndici[] = {
    {"clienti", "primarykey", "clienti_primarykey", true},
    // the reference's name on other columns: left alone
    {"clienti", "CodCliente", "clienti_codcliente", false},
};

class StatementiTest : public TempDirTest {
protected:
    // Builds a fresh reference in the temporary folder, fills the catalogue tables from the arrays
    // above, runs the comparison with steps that only record their SQL, and returns the statements
    // in the order they were issued.
    QStringList statementi(const DdlTesto& ddl)
    {
        InstallazioneProva installazione(path());
        installazione.creaDatabase(QStringLiteral("Parametri/StrutturaBase.mdb"), {});
        auto riferimento = installazione.apri(QStringLiteral("Parametri/StrutturaBase.mdb"));
        // The scratch tables must exist before the lambdas below insert into them.
        TabelleCatalogo::CreaTabelleCatalogo(*riferimento);
        // The table name is spliced in with arg because it cannot be a bound parameter; ordine
        // restarts at 1 on each call, so base runs 1 to 12 across both tables, and contatore goes
        // in as 1 or 0.
        auto colonne = [&](const char* t, const auto& righe) {
            int ordine = 0;
            for (const Colonna& c : righe)
                riferimento->executeNative(
                    QStringLiteral("INSERT INTO %1 (nometabella, nomecampo, tipo, dimensione, scala, contatore, ordine) "
                                   "VALUES (?, ?, ?, ?, ?, ?, ?)").arg(QLatin1String(t)),
                    {QString::fromUtf8(c.tabella), QString::fromUtf8(c.campo), c.tipo, c.dimensione, c.scala,
                     c.contatore ? 1 : 0, ++ordine});
        };
        auto indici = [&](const char* t, const auto& righe) {
            for (const Indice& i : righe)
                riferimento->executeNative(
                    QStringLiteral("INSERT INTO %1 (nometabella, nomeindice, nomecampo, chiaveprimaria) "
                                   "VALUES (?, ?, ?, ?)").arg(QLatin1String(t)),
                    {QString::fromUtf8(i.tabella), QString::fromUtf8(i.indice), QString::fromUtf8(i.campo),
                     i.primaria ? 1 : 0});
        };
        // Both sides of the comparison live in the one reference database, so no company database
        // is opened.
        colonne("ExtractCatalogBase", base);
        colonne("ExtractCatalogDest", dest);
        indici("ExtractCatalogBaseIndici", baseIndici);
        indici("ExtractCatalogDestIndici", destIndici);

        QStringList eseguite;
        // Each statement is appended instead of executed, so the comparison touches no server and
        // the list keeps the exact text and spacing.
        PassiDdlTesto passi(ddl, [&](const QString& sql) { eseguite.append(sql); });
        AvanzamentoMuto avanzamento;
        ConfrontoStruttura(*riferimento, passi, avanzamento).ConfrontaEApplica();
        // The run must end with the bar full, whatever stages had no rows.
        EXPECT_EQ(avanzamento.valore(), 100);
        return eseguite;
    }
};

} // namespace

// Added columns come out sorted by name rather than by ordine: Nuova's id, first in the reference,
// is added after Flag, and as a counter it gets IDENTITY(1,1).
TEST_F(StatementiTest, SqlServerStatementsAreThoseOfTheUpgrader)
{
    const QStringList atteso = {
        // A: the missing table, with its placeholder
        QStringLiteral("CREATE TABLE [Nuova]  (nomedelprimocampo999 char(1) ); "),
        // B: by table and column name; the company's letter case does not matter
        QStringLiteral("ALTER TABLE [Clienti] ADD  [Cognome]   VARCHAR (50) default Null  ;"),
        QStringLiteral("ALTER TABLE [Clienti] ADD  [Prezzo]   DECIMAL(10,2)  default Null  ;"),
        QStringLiteral("ALTER TABLE [Clienti] ADD  [Sconto]   REAL  default Null  ;"),
        QStringLiteral("ALTER TABLE [Nuova] ADD  [Descrizione]   VARCHAR (100) default Null  ;"),
        QStringLiteral("ALTER TABLE [Nuova] ADD  [Flag]   BIT DEFAULT 0  ;"),
        QStringLiteral("ALTER TABLE [Nuova] ADD  [id]   integer IDENTITY(1,1)  ;"),
        // C: text sizes, the larger of the two; the memo is not touched
        QStringLiteral("ALTER TABLE [Clienti] ALTER COLUMN [Indirizzo] VARCHAR (100);"),
        QStringLiteral("ALTER TABLE [Clienti] ALTER COLUMN [Nome] VARCHAR (50);"),
        // D: the placeholder goes
        QStringLiteral(" ALTER TABLE [Nuova] DROP COLUMN nomedelprimocampo999 "),
        // E: columns in alphabetical order; the last index of the last table too
        QStringLiteral(" CREATE INDEX [Clienti_NomeCognome]  ON [Clienti] ([Cognome], [Nome]);"),
        QStringLiteral("ALTER TABLE [Nuova] ADD CONSTRAINT [Nuova_PrimaryKey] PRIMARY KEY ([id]);"),
    };
    // Comparing whole lists checks the order of stages A to E as well as each statement's text.
    EXPECT_EQ(statementi(DdlSqlServer()), atteso);
}

// MySQL writes no "default Null", maps code 4 to FLOAT instead of REAL, builds the counter key
// inline with AUTO_INCREMENT and makes the reference key a unique index rather than a constraint.
TEST_F(StatementiTest, MySqlWidensWithModifyAndKnowsNoSingle)
{
    const QStringList atteso = {
        QStringLiteral("CREATE TABLE `Nuova`  (nomedelprimocampo999 char(1) ); "),
        QStringLiteral("ALTER TABLE `Clienti` ADD  `Cognome`   VARCHAR (50) ;"),
        QStringLiteral("ALTER TABLE `Clienti` ADD  `Prezzo`   DECIMAL(10,2)  ;"),
        QStringLiteral("ALTER TABLE `Clienti` ADD  `Sconto`   FLOAT  ;"),
        QStringLiteral("ALTER TABLE `Nuova` ADD  `Descrizione`   VARCHAR (100) ;"),
        QStringLiteral("ALTER TABLE `Nuova` ADD  `Flag`   BOOL DEFAULT FALSE  ;"),
        QStringLiteral("ALTER TABLE `Nuova` ADD  `id`   INTEGER AUTO_INCREMENT PRIMARY KEY  ;"),
        // the company's wider Indirizzo is left as it is
        QStringLiteral("ALTER TABLE `Clienti` MODIFY `Nome` VARCHAR (50);"),
        QStringLiteral(" ALTER TABLE `Nuova` DROP COLUMN nomedelprimocampo999 "),
        QStringLiteral(" CREATE INDEX `Clienti_NomeCognome`  ON `Clienti` (`Cognome`, `Nome`);"),
        QStringLiteral(" CREATE UNIQUE INDEX `Nuova_PrimaryKey`  ON `Nuova` (`id`);"),
    };
    // Same catalogue rows as the SQL Server case; only the dialect object differs.
    EXPECT_EQ(statementi(DdlMySql()), atteso);
}

// Each dialect doubles only its own closing quote: SQL Server doubles ] inside brackets, MySQL
// doubles the backtick and leaves ] as it is.
TEST(DdlTestoTest, NamesFromTheReferenceAreQuoted)
{
    ColonnaRiferimento c;
    c.nome = QStringLiteral("a]b");
    c.tipo = 202;
    c.dimensione = 10;
    EXPECT_EQ(DdlSqlServer().aggiungiColonna(QStringLiteral("x]y"), c),
              QStringLiteral("ALTER TABLE [x]]y] ADD  [a]]b]   VARCHAR (10) default Null  ;"));
    EXPECT_EQ(DdlMySql().aggiungiColonna(QStringLiteral("x`y"), c),
              QStringLiteral("ALTER TABLE `x``y` ADD  `a]b`   VARCHAR (10) ;"));
}

// Every code is called with size 12 and scale 3: code 14 uses both, 200 and 202 use only the size,
// and 72 gives a single space.
TEST(TipiColonnaTest, EveryCodeOfTheMapGivesItsTypeText)
{
    struct Caso {
        int tipo;
        const char* sqlServer;
        const char* mySql;
    };
    const Caso casi[] = {
        {11, " BIT DEFAULT 0 ", " BOOL DEFAULT FALSE "},
        {16, " TINYINT ", " TINYINT "},
        {2, " SMALLINT ", " SMALLINT "},
        {3, " INTEGER ", " INTEGER "},
        {4, " REAL ", " FLOAT "},
        {5, " FLOAT ", " DOUBLE "},
        {6, " MONEY ", " NUMERIC(10,2) "},
        {14, " DECIMAL(12,3) ", " DECIMAL(12,3) "},
        {131, " NUMERIC ", " NUMERIC "},
        {7, " DATETIME ", " DATETIME "},
        {133, " DATETIME ", " DATETIME "},
        {200, " CHAR (12)", " CHAR (12)"},
        {203, " TEXT ", " TEXT "},
        {202, " VARCHAR (12)", " VARCHAR (12)"},
        {72, " ", " "},
    };
    // The code is streamed into each failure message so a mismatch names its row.
    for (const Caso& c : casi) {
        EXPECT_EQ(TipoSqlServer(c.tipo, 12, 3), QString::fromUtf8(c.sqlServer)) << c.tipo;
        EXPECT_EQ(TipoMySql(c.tipo, 12, 3), QString::fromUtf8(c.mySql)) << c.tipo;
    }
}
