// The comparison's statements for SQL Server and MySQL, from scratch-table rows
// written by hand: the catalogue queries run for real on a SQLite reference,
// the statements are recorded instead of run.
#include "tools/schemaupgrade/CatalogueTables.h"
#include "tools/schemaupgrade/ColumnTypes.h"
#include "tools/schemaupgrade/MySqlDdl.h"
#include "tools/schemaupgrade/SqlServerDdl.h"
#include "tools/schemaupgrade/StructureComparison.h"
#include "tools/schemaupgrade/TextDdlSteps.h"
#include "tools/schemaupgrade/tests/TestInstallation.h"

#include "tests/support/TempDirTest.h"

#include <gtest/gtest.h>

using namespace schemora;

namespace {

// One row of a column scratch table: table, column, type code, size, scale and counter flag; the
// position in its array becomes `ordine`.
struct ColumnLine {
    const char* table;
    const char* field;
    int type;
    int size;
    int scale;
    bool counter;
};

// One row per column of an index, so a two-column index such as NomeCognome takes two rows with
// the same name.
struct IndexLine {
    const char* table;
    const char* index;
    const char* field;
    bool primary;
};

// The reference: Clienti and Nuova. The company: CLIENTI only (another letter
// case), one text column narrower and one wider, two columns missing.
const ColumnLine base[] = {
    {"Clienti", "id", 3, 4, 0, true},         {"Clienti", "Nome", 202, 50, 0, false},
    {"Clienti", "Cognome", 202, 50, 0, false}, {"Clienti", "Indirizzo", 202, 50, 0, false},
    {"Clienti", "Note", 203, 0, 0, false},      {"Clienti", "Attivo", 11, 2, 0, false},
    {"Clienti", "Saldo", 6, 8, 0, false},       {"Clienti", "Prezzo", 14, 10, 2, false},
    {"Clienti", "Sconto", 4, 4, 0, false},      {"Nuova", "id", 3, 4, 0, true},
    {"Nuova", "Descrizione", 202, 100, 0, false}, {"Nuova", "Flag", 11, 2, 0, false},
};
// The company side: ID is not a counter, nome is 30 wide against 50, Indirizzo 100 against 50,
// Note is a memo with a size, and Cognome, Prezzo and Sconto are missing.
const ColumnLine dest[] = {
    {"CLIENTI", "ID", 3, 4, 0, false},       {"CLIENTI", "nome", 202, 30, 0, false},
    {"CLIENTI", "Indirizzo", 202, 100, 0, false}, {"CLIENTI", "Note", 203, 100, 0, false},
    {"CLIENTI", "Attivo", 11, 2, 0, false},  {"CLIENTI", "Saldo", 6, 8, 0, false},
};
const IndexLine baseIndexes[] = {
    {"Clienti", "PrimaryKey", "id", true},       {"Clienti", "NomeCognome", "Nome", false},
    {"Clienti", "NomeCognome", "Cognome", false}, {"Clienti", "CodCliente", "Nome", false},
    {"Nuova", "PrimaryKey", "id", true},
};
const IndexLine destIndexes[] = {
    {"clienti", "primarykey", "clienti_primarykey", true},
    // the reference's name on other columns: left alone
    {"clienti", "CodCliente", "clienti_codcliente", false},
};

class DdlStatementsTest : public TempDirTest {
protected:
    // Builds an empty reference, creates the scratch tables, fills them from the arrays above, and
    // runs the comparison with steps that record each statement instead of running it; the
    // progress must end at exactly 100.
    QStringList statements(const DdlText& ddl)
    {
        TestInstallation installation(path());
        installation.createDatabase(QStringLiteral("Parametri/StrutturaBase.mdb"), {});
        auto reference = installation.open(QStringLiteral("Parametri/StrutturaBase.mdb"));
        CatalogueTables::CreaTabelleCatalogo(*reference);
        auto columns = [&](const char* t, const auto& rows) {
            // Positions count from 1 in each array; the counter flag is stored as 1 or 0.
            int position = 0;
            for (const ColumnLine& c : rows)
                reference->executeNative(
                    QStringLiteral("INSERT INTO %1 (nometabella, nomecampo, tipo, dimensione, scala, contatore, ordine) "
                                   "VALUES (?, ?, ?, ?, ?, ?, ?)").arg(QLatin1String(t)),
                    {QString::fromUtf8(c.table), QString::fromUtf8(c.field), c.type, c.size, c.scale,
                     c.counter ? 1 : 0, ++position});
        };
        auto indexes = [&](const char* t, const auto& rows) {
            for (const IndexLine& i : rows)
                reference->executeNative(
                    QStringLiteral("INSERT INTO %1 (nometabella, nomeindice, nomecampo, chiaveprimaria) "
                                   "VALUES (?, ?, ?, ?)").arg(QLatin1String(t)),
                    {QString::fromUtf8(i.table), QString::fromUtf8(i.index), QString::fromUtf8(i.field),
                     i.primary ? 1 : 0});
        };
        columns("ExtractCatalogBase", base);
        columns("ExtractCatalogDest", dest);
        indexes("ExtractCatalogBaseIndici", baseIndexes);
        indexes("ExtractCatalogDestIndici", destIndexes);

        QStringList executed;
        TextDdlSteps steps(ddl, [&](const QString& sql) { executed.append(sql); });
        SilentProgress progress;
        StructureComparison(*reference, steps, progress).ConfrontaEApplica();
        EXPECT_EQ(progress.position(), 100);
        return executed;
    }
};

} // namespace

TEST_F(DdlStatementsTest, SqlServerStatementsAreThoseOfTheUpgrader)
{
    // Within each group, columns come sorted by name with upper-case letters before lower-case
    // ones, so Nuova gives Descrizione, Flag, id although the reference lists id first. The new
    // table holds only the placeholder column until its columns are added, and it is dropped only
    // after that. Clienti's id is left alone even though only the reference's is a counter. Index
    // columns are sorted too: Cognome before Nome.
    const QStringList expected = {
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
    EXPECT_EQ(statements(SqlServerDdl()), expected);
}

// Against SQL Server: backticks, no "default Null", type 4 becomes FLOAT, the new counter brings
// its own AUTO_INCREMENT PRIMARY KEY, and the primary key of Nuova becomes a unique index.
TEST_F(DdlStatementsTest, MySqlWidensWithModifyAndKnowsNoSingle)
{
    const QStringList expected = {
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
    EXPECT_EQ(statements(MySqlDdl()), expected);
}

// SQL Server doubles a ']' inside the brackets. MySQL doubles a '`' and leaves ']' as it is.
TEST(DdlTextTest, NamesFromTheReferenceAreQuoted)
{
    ReferenceColumn c;
    c.name = QStringLiteral("a]b");
    c.type = 202;
    c.size = 10;
    EXPECT_EQ(SqlServerDdl().addColumn(QStringLiteral("x]y"), c),
              QStringLiteral("ALTER TABLE [x]]y] ADD  [a]]b]   VARCHAR (10) default Null  ;"));
    EXPECT_EQ(MySqlDdl().addColumn(QStringLiteral("x`y"), c),
              QStringLiteral("ALTER TABLE `x``y` ADD  `a]b`   VARCHAR (10) ;"));
}

TEST(ColumnTypesTest, EveryCodeOfTheMapGivesItsTypeText)
{
    struct Case {
        int type;
        const char* sqlServer;
        const char* mySql;
    };
    const Case cases[] = {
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
    for (const Case& c : cases) {
        EXPECT_EQ(TipoSqlServer(c.type, 12, 3), QString::fromUtf8(c.sqlServer)) << c.type;
        EXPECT_EQ(TipoMySql(c.type, 12, 3), QString::fromUtf8(c.mySql)) << c.type;
    }
}
