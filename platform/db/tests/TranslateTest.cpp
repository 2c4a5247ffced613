// Access-dialect statements and what each engine receives.
#include "platform/db/Dialect.h"
#include "platform/errors/Error.h"

#include <gtest/gtest.h>

using namespace platform::db;

namespace {

// One Access-dialect statement and the exact text each dialect must produce from it. The sqlite
// field is compared against the Engine::Access dialect, whose output is SQLite SQL.
struct Translation {
    const char* access;
    const char* sqlite;
    const char* mariadb;
    const char* sqlserver;
};

// Makes GoogleTest name a failing case by its Access text instead of dumping the struct's bytes.
void PrintTo(const Translation& t, std::ostream* os) { *os << t.access; }

class TranslateTest : public ::testing::TestWithParam<Translation> {};

TEST_P(TranslateTest, GivesEachEngineItsOwnSql)
{
    const Translation& t = GetParam();
    const QString access = QString::fromUtf8(t.access);
    // Each comparison uses exact string equality, so spacing, letter case and a trailing semicolon
    // must survive translation unchanged.
    EXPECT_EQ(Dialect::forEngine(Engine::Access)->translate(access).toStdString(), t.sqlite);
    EXPECT_EQ(Dialect::forEngine(Engine::MySql)->translate(access).toStdString(), t.mariadb);
    EXPECT_EQ(Dialect::forEngine(Engine::SqlServer)->translate(access).toStdString(), t.sqlserver);
}

// The DML entries show the rules. A #…# literal is read month first, so #1/2/2020 10:05:00#
// becomes '2020-01-02 10:05:00'; SQL Server gets the compact date or a T before the time, and
// SQLite drops a midnight time. Each TOP n becomes LIMIT n at the end of its own select, except on
// SQL Server. True and False become 1 and 0. Brackets become the engine's quotes. A union member
// with TOP is wrapped as a derived table aliased top1 or top2 by position. Text inside quotes is
// never changed, apart from MariaDB's doubled LIKE backslashes.
const Translation kTranslations[] = {
    // the stale-session selection, as written
    {"select * from connessioni WHERE (Connessioni.IndirizzoIp='LocalHost' or Connessioni.datainizio<#03-07-2024# "
     "or Connessioni.NomeUtente ='')  and Connessioni.attiva <> 0 ;",
     "select * from connessioni WHERE (Connessioni.IndirizzoIp='LocalHost' or Connessioni.datainizio<'2024-03-07' "
     "or Connessioni.NomeUtente ='')  and Connessioni.attiva <> 0 ;",
     "select * from connessioni WHERE (Connessioni.IndirizzoIp='LocalHost' or Connessioni.datainizio<'2024-03-07' "
     "or Connessioni.NomeUtente ='')  and Connessioni.attiva <> 0 ;",
     "select * from connessioni WHERE (Connessioni.IndirizzoIp='LocalHost' or Connessioni.datainizio<'20240307' "
     "or Connessioni.NomeUtente ='')  and Connessioni.attiva <> 0 ;"},
    {"select * from t where d between #1/2/2020 10:05:00# and #12/31/2020 23:59:59#",
     "select * from t where d between '2020-01-02 10:05:00' and '2020-12-31 23:59:59'",
     "select * from t where d between '2020-01-02 10:05:00' and '2020-12-31 23:59:59'",
     "select * from t where d between '2020-01-02T10:05:00' and '2020-12-31T23:59:59'"},
    // midnight is the day itself, as SQLite stores it
    {"select * from t where d = #01-02-2020 00:00:00#", "select * from t where d = '2020-01-02'",
     "select * from t where d = '2020-01-02 00:00:00'", "select * from t where d = '2020-01-02T00:00:00'"},
    {"delete * from aziende where simulazione<>0 and demo<>0 and master<>0",
     "delete from aziende where simulazione<>0 and demo<>0 and master<>0",
     "delete from aziende where simulazione<>0 and demo<>0 and master<>0",
     "delete from aziende where simulazione<>0 and demo<>0 and master<>0"},
    {"DELETE aziende.* FROM aziende WHERE x = 1", "DELETE FROM aziende WHERE x = 1",
     "DELETE FROM aziende WHERE x = 1", "DELETE FROM aziende WHERE x = 1"},
    {"select top 5 * from clienti order by id desc", "select * from clienti order by id desc LIMIT 5",
     "select * from clienti order by id desc LIMIT 5", "select top 5 * from clienti order by id desc"},
    {"select distinct top 1 nome from t where id in (select top 2 id from u order by id) order by nome;",
     "select distinct nome from t where id in (select id from u order by id LIMIT 2) order by nome LIMIT 1;",
     "select distinct nome from t where id in (select id from u order by id LIMIT 2) order by nome LIMIT 1;",
     "select distinct top 1 nome from t where id in (select top 2 id from u order by id) order by nome;"},
    {"update t set attivo = True, chiuso=false where x = TRUE", "update t set attivo = 1, chiuso=0 where x = 1",
     "update t set attivo = 1, chiuso=0 where x = 1", "update t set attivo = 1, chiuso=0 where x = 1"},
    // text inside literals is never touched, quotes doubled inside included
    {"select * from t where a = '#01-02-2020#' and b = 'True' and c = 'delete * from x' and d = 'it''s top 5 [x]'",
     "select * from t where a = '#01-02-2020#' and b = 'True' and c = 'delete * from x' and d = 'it''s top 5 [x]'",
     "select * from t where a = '#01-02-2020#' and b = 'True' and c = 'delete * from x' and d = 'it''s top 5 [x]'",
     "select * from t where a = '#01-02-2020#' and b = 'True' and c = 'delete * from x' and d = 'it''s top 5 [x]'"},
    {"insert into t (a, b) values ('O''Brien', 'select top 1 True')",
     "insert into t (a, b) values ('O''Brien', 'select top 1 True')",
     "insert into t (a, b) values ('O''Brien', 'select top 1 True')",
     "insert into t (a, b) values ('O''Brien', 'select top 1 True')"},
    // an Access pattern has no escape character: MariaDB's LIKE gets its backslash doubled
    {"select * from t where p like 'C:\\Doc\\%' and q not like '%\\' and r = 'C:\\'",
     "select * from t where p like 'C:\\Doc\\%' and q not like '%\\' and r = 'C:\\'",
     "select * from t where p like 'C:\\\\Doc\\\\%' and q not like '%\\\\' and r = 'C:\\'",
     "select * from t where p like 'C:\\Doc\\%' and q not like '%\\' and r = 'C:\\'"},
    {"select [Nome Campo] from [Tabella 1] where TrueValue = 1", "select \"Nome Campo\" from \"Tabella 1\" where TrueValue = 1",
     "select `Nome Campo` from `Tabella 1` where TrueValue = 1", "select [Nome Campo] from [Tabella 1] where TrueValue = 1"},
    // DDL
    {"create table Tidewell (id counter primary key, idData Datetime, Orario text(20) ,descrizione text(100))",
     "CREATE TABLE \"Tidewell\" (\"id\" INTEGER PRIMARY KEY AUTOINCREMENT, \"idData\" DATETIME, "
     "\"Orario\" VARCHAR(20) COLLATE NOCASE, \"descrizione\" VARCHAR(100) COLLATE NOCASE)",
     "CREATE TABLE `Tidewell` (`id` INTEGER NOT NULL AUTO_INCREMENT PRIMARY KEY, `idData` DATETIME, `Orario` VARCHAR(20), "
     "`descrizione` VARCHAR(100)) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci",
     "CREATE TABLE [Tidewell] ([id] INT IDENTITY(1,1) PRIMARY KEY, [idData] DATETIME, [Orario] NVARCHAR(20), "
     "[descrizione] NVARCHAR(100))"},
    {"create table a (id autoincrement, codice text(10) not null, importo currency, flag yes/no, nota memo, n single, "
     "d double, b byte, s short, l long, dd decimal(10,2), nn numeric, CONSTRAINT PrimaryKey PRIMARY KEY (id))",
     "CREATE TABLE \"a\" (\"id\" INTEGER CONSTRAINT \"PrimaryKey\" PRIMARY KEY AUTOINCREMENT, "
     "\"codice\" VARCHAR(10) COLLATE NOCASE not null, \"importo\" CURRENCY, \"flag\" BOOLEAN DEFAULT 0, "
     "\"nota\" LONGTEXT COLLATE NOCASE, \"n\" REAL, \"d\" DOUBLE, \"b\" BYTE, \"s\" SMALLINT, \"l\" INT, "
     "\"dd\" DECIMAL(10,2), \"nn\" NUMERIC(18,0))",
     "CREATE TABLE `a` (`id` INTEGER NOT NULL AUTO_INCREMENT, `codice` VARCHAR(10) not null, `importo` NUMERIC(10,2), "
     "`flag` BOOL DEFAULT FALSE, `nota` TEXT, `n` FLOAT, `d` DOUBLE, `b` TINYINT UNSIGNED, `s` SMALLINT, "
     "`l` INTEGER, `dd` DECIMAL(10,2), `nn` DECIMAL(18,0), CONSTRAINT PrimaryKey PRIMARY KEY (`id`)) "
     "ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci",
     "CREATE TABLE [a] ([id] INT IDENTITY(1,1), [codice] NVARCHAR(10) not null, [importo] MONEY, [flag] BIT DEFAULT 0, "
     "[nota] NTEXT, [n] REAL, [d] FLOAT, [b] TINYINT, [s] SMALLINT, [l] INT, [dd] DECIMAL(10,2), [nn] NUMERIC(18,0), "
     "CONSTRAINT PrimaryKey PRIMARY KEY ([id]))"},
    {"CREATE TABLE x ( nome CHAR(100) NULL, tipo INTEGER, ok YESNO NULL, v bit default True, m longtext, "
     "t text, r real, f float, i int, sm smallint, dt date )",
     "CREATE TABLE \"x\" (\"nome\" VARCHAR(100) COLLATE NOCASE NULL, \"tipo\" INT, \"ok\" BOOLEAN DEFAULT 0 NULL, "
     "\"v\" BOOLEAN default 1, \"m\" LONGTEXT COLLATE NOCASE, \"t\" VARCHAR(255) COLLATE NOCASE, \"r\" REAL, "
     "\"f\" DOUBLE, \"i\" INT, \"sm\" SMALLINT, \"dt\" DATETIME)",
     "CREATE TABLE `x` (`nome` VARCHAR(100) NULL, `tipo` INTEGER, `ok` BOOL DEFAULT FALSE NULL, `v` BOOL default 1, "
     "`m` TEXT, `t` VARCHAR(255), `r` FLOAT, `f` DOUBLE, `i` INTEGER, `sm` SMALLINT, `dt` DATETIME) "
     "ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci",
     "CREATE TABLE [x] ([nome] NVARCHAR(100) NULL, [tipo] INT, [ok] BIT DEFAULT 0 NULL, [v] BIT default 1, "
     "[m] NTEXT, [t] NVARCHAR(255), [r] REAL, [f] FLOAT, [i] INT, [sm] SMALLINT, [dt] DATETIME)"},
    {"create table b (codice text(10), riga long, valore money default 0, CONSTRAINT pk PRIMARY KEY (codice, riga))",
     "CREATE TABLE \"b\" (\"codice\" VARCHAR(10) COLLATE NOCASE, \"riga\" INT, \"valore\" CURRENCY default 0, "
     "CONSTRAINT pk PRIMARY KEY (\"codice\", \"riga\"))",
     "CREATE TABLE `b` (`codice` VARCHAR(10), `riga` INTEGER, `valore` NUMERIC(10,2) default 0, "
     "CONSTRAINT pk PRIMARY KEY (`codice`, `riga`)) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci",
     "CREATE TABLE [b] ([codice] NVARCHAR(10), [riga] INT, [valore] MONEY default 0, "
     "CONSTRAINT pk PRIMARY KEY ([codice], [riga]))"},
    // a name the engine reserves stays a name
    {"create table c (Database text(255), [Order] long)",
     "CREATE TABLE \"c\" (\"Database\" VARCHAR(255) COLLATE NOCASE, \"Order\" INT)",
     "CREATE TABLE `c` (`Database` VARCHAR(255), `Order` INTEGER) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci",
     "CREATE TABLE [c] ([Database] NVARCHAR(255), [Order] INT)"},
    {"ALTER TABLE clienti ADD COLUMN email text(100)",
     "ALTER TABLE \"clienti\" ADD COLUMN \"email\" VARCHAR(100) COLLATE NOCASE",
     "ALTER TABLE `clienti` ADD COLUMN `email` VARCHAR(100)", "ALTER TABLE [clienti] ADD [email] NVARCHAR(100)"},
    {"ALTER TABLE clienti ADD  nuovo  AUTOINCREMENT  ;",
     "ALTER TABLE \"clienti\" ADD \"nuovo\" INTEGER PRIMARY KEY AUTOINCREMENT",
     "ALTER TABLE `clienti` ADD `nuovo` INTEGER NOT NULL AUTO_INCREMENT PRIMARY KEY",
     "ALTER TABLE [clienti] ADD [nuovo] INT IDENTITY(1,1)"},
    {"ALTER TABLE clienti ALTER COLUMN nome TEXT (80);",
     "ALTER TABLE \"clienti\" ALTER COLUMN \"nome\" VARCHAR(80) COLLATE NOCASE",
     "ALTER TABLE `clienti` MODIFY COLUMN `nome` VARCHAR(80)", "ALTER TABLE [clienti] ALTER COLUMN [nome] NVARCHAR(80)"},
    {"CREATE INDEX idx1  ON Clienti (Cognome, Nome);", "CREATE INDEX \"Clienti_idx1\" ON \"Clienti\" (\"Cognome\", \"Nome\");",
     "CREATE INDEX `idx1` ON `Clienti` (`Cognome`, `Nome`);", "CREATE INDEX [idx1] ON [Clienti] ([Cognome], [Nome]);"},
    {"create unique index ux on t (a desc)", "CREATE UNIQUE INDEX \"t_ux\" ON \"t\" (\"a\" desc)",
     "CREATE UNIQUE INDEX `ux` ON `t` (`a` desc)", "CREATE UNIQUE INDEX [ux] ON [t] ([a] desc)"},
    {"create index pk on t (a) with primary", "CREATE UNIQUE INDEX \"t_pk\" ON \"t\" (\"a\")",
     "ALTER TABLE `t` ADD PRIMARY KEY (`a`)", "ALTER TABLE [t] ADD CONSTRAINT [pk] PRIMARY KEY ([a])"},
    // rows with a Null stay out of the index: SQLite's and MariaDB's unique
    // indexes admit any number of them already, SQL Server's only one
    {"create unique index ux on t (a, b desc) with ignore null;", "CREATE UNIQUE INDEX \"t_ux\" ON \"t\" (\"a\", \"b\" desc);",
     "CREATE UNIQUE INDEX `ux` ON `t` (`a`, `b` desc);",
     "CREATE UNIQUE INDEX [ux] ON [t] ([a], [b] desc) WHERE [a] IS NOT NULL AND [b] IS NOT NULL;"},
    // each TOP of a union limits its own select
    {"select top 5 * from t union select top 2 * from u",
     "SELECT * FROM (select * from t LIMIT 5) AS \"top1\" union SELECT * FROM (select * from u LIMIT 2) AS \"top2\"",
     "SELECT * FROM (select * from t LIMIT 5) AS `top1` union SELECT * FROM (select * from u LIMIT 2) AS `top2`",
     "select top 5 * from t union select top 2 * from u"},
    {"select top 3 a from t union all select a from u where a in (select top 1 a from v) order by a;",
     "SELECT * FROM (select a from t LIMIT 3) AS \"top1\" union all select a from u where a in (select a from v LIMIT 1) order by a;",
     "SELECT * FROM (select a from t LIMIT 3) AS `top1` union all select a from u where a in (select a from v LIMIT 1) order by a;",
     "select top 3 a from t union all select a from u where a in (select top 1 a from v) order by a;"},
    {"select a from t union select top 2 a from u order by a desc",
     "select a from t union SELECT * FROM (select a from u LIMIT 2) AS \"top2\" order by a desc",
     "select a from t union SELECT * FROM (select a from u LIMIT 2) AS `top2` order by a desc",
     "select a from t union select top 2 a from u order by a desc"},
    // every row is no limit: TOP 100 PERCENT goes, on its own select only
    {" SELECT TOP 100 PERCENT mmr.id,mmr.CodCausale FROM MagMovRighe mmr WHERE mmr.TipoArticolo=4 ORDER BY mmr.id DESC",
     " SELECT mmr.id,mmr.CodCausale FROM MagMovRighe mmr WHERE mmr.TipoArticolo=4 ORDER BY mmr.id DESC",
     " SELECT mmr.id,mmr.CodCausale FROM MagMovRighe mmr WHERE mmr.TipoArticolo=4 ORDER BY mmr.id DESC",
     " SELECT TOP 100 PERCENT mmr.id,mmr.CodCausale FROM MagMovRighe mmr WHERE mmr.TipoArticolo=4 ORDER BY mmr.id DESC"},
    {"select distinct top 100 percent a from t where b in (select top 2 b from u order by b) order by a",
     "select distinct a from t where b in (select b from u order by b LIMIT 2) order by a",
     "select distinct a from t where b in (select b from u order by b LIMIT 2) order by a",
     "select distinct top 100 percent a from t where b in (select top 2 b from u order by b) order by a"},
    {"drop index idx1 on Clienti", "DROP INDEX \"Clienti_idx1\"", "DROP INDEX `idx1` ON `Clienti`",
     "DROP INDEX [idx1] ON [Clienti]"},
    {"ALTER TABLE Clienti ADD CONSTRAINT PK1 PRIMARY KEY (id, riga);",
     "CREATE UNIQUE INDEX \"Clienti_PK1\" ON \"Clienti\" (\"id\", \"riga\");",
     "ALTER TABLE `Clienti` ADD PRIMARY KEY (`id`, `riga`);",
     "ALTER TABLE [Clienti] ADD CONSTRAINT [PK1] PRIMARY KEY ([id], [riga]);"},
};

// The DDL entries above show further rules. Every name is quoted, including reserved ones like
// Database and Order. A SQLite index name is prefixed with its table (idx1 on Clienti becomes
// Clienti_idx1), and SQLite has no added primary key, so one becomes a unique index. MariaDB gets
// InnoDB with utf8mb4, and SQLite text columns get COLLATE NOCASE. Text with no size becomes 255
// characters. WITH IGNORE NULL adds a filter only on SQL Server.
INSTANTIATE_TEST_SUITE_P(Statements, TranslateTest, ::testing::ValuesIn(kTranslations));

// A 30th of February is refused on every engine. TOP with PERCENT other than 100 is refused on
// SQLite and MariaDB, which have no equivalent. SQL Server is skipped for those three statements,
// since the table above shows it keeps TOP … PERCENT as written.
TEST(TranslateErrors, InvalidDatesAndTopPercentOtherThanEveryRowAreClearErrors)
{
    for (Engine e : {Engine::Access, Engine::MySql, Engine::SqlServer}) {
        const auto d = Dialect::forEngine(e);
        EXPECT_THROW(d->translate(QStringLiteral("select * from t where d = #02-30-2020#")), platform::Error);
        // Only the date check runs for SQL Server; nothing is asserted about its handling of these
        // PERCENT values.
        if (e != Engine::SqlServer) {
            EXPECT_THROW(d->translate(QStringLiteral("select top 10 percent * from t")), platform::Error);
            EXPECT_THROW(d->translate(QStringLiteral("SELECT TOP 50 PERCENT * FROM t")), platform::Error);
            EXPECT_THROW(d->translate(QStringLiteral("select top 1000 percent * from t")), platform::Error);
        }
    }
}

// Text the engines cannot be given as it means: an error, nothing translated.
class RefusedStatementTest : public ::testing::TestWithParam<const char*> {};

TEST_P(RefusedStatementTest, IsAnErrorOnEveryEngine)
{
    for (Engine e : {Engine::Access, Engine::MySql, Engine::SqlServer}) {
        // The engine is traced by its integer value, so a failure shows which dialect accepted the
        // statement.
        SCOPED_TRACE(static_cast<int>(e));
        EXPECT_THROW(Dialect::forEngine(e)->translate(QString::fromUtf8(GetParam())), platform::Error);
    }
}

// The first group is missing or has extra parentheses, which must fail rather than be translated
// by dropping a token. The second group uses index options outside those accepted above: WITH
// PRIMARY and WITH IGNORE NULL pass, while DISALLOW NULL, PRIMARY KEY, an unknown word or a bare
// WITH do not.
INSTANTIATE_TEST_SUITE_P(
    Statements, RefusedStatementTest,
    ::testing::Values(
        // unbalanced parentheses lose no token to become another statement
        "alter table T add constraint pk primary key (a, b", "ALTER TABLE T ADD CONSTRAINT pk PRIMARY KEY (a, b;",
        "create table x (a text(10), b long", "create table x (a text(10, b long)", "create index i on t (a, b",
        "create unique index i on t (a", "alter table t add column c text(10", "select * from t where (a = 1",
        "select * from t where a = 1)", "delete * from t where a in (select b from u",
        // an index option the engines cannot keep, or one Access does not have
        "create index i on t (a) with disallow null", "create unique index i on t (a, b) WITH DISALLOW NULL;",
        "create index i on t (a) with primary key", "create index i on t (a) with nothing",
        "create index i on t (a) with"));

// Each dialect wraps the name in its own quotes and doubles any closing quote inside it, so a]b
// becomes [a]]b] and a`b becomes `a``b`.
TEST(QuoteIdentifier, DoublesTheEnginesQuote)
{
    EXPECT_EQ(Dialect::forEngine(Engine::Access)->quoteIdentifier(QStringLiteral("a\"b")), QStringLiteral("\"a\"\"b\""));
    EXPECT_EQ(Dialect::forEngine(Engine::MySql)->quoteIdentifier(QStringLiteral("a`b")), QStringLiteral("`a``b`"));
    EXPECT_EQ(Dialect::forEngine(Engine::SqlServer)->quoteIdentifier(QStringLiteral("a]b")), QStringLiteral("[a]]b]"));
}

// One Access type name, the catalogue column it must parse to (type, size and whether it is a
// counter), and the column type each dialect writes back for that column.
struct TypeCase {
    const char* access;
    int type;
    int size;
    bool counter;
    const char* sqlite;
    const char* mariadb;
    const char* sqlserver;
};

TEST(AccessTypes, ParseToCatalogueColumnsAndBackToEngineTypes)
{
    // Size is the declared length for text, the precision for decimal (12 for decimal(12,3)), and
    // a fixed byte count for the other types. The spaced TEXT (80) parses like text(80).
    const TypeCase cases[] = {
        {"counter", FieldType::Integer, 4, true, "INTEGER PRIMARY KEY AUTOINCREMENT", "INTEGER NOT NULL AUTO_INCREMENT",
         "INT IDENTITY(1,1)"},
        {"text(50)", FieldType::VarWChar, 50, false, "VARCHAR(50) COLLATE NOCASE", "VARCHAR(50)", "NVARCHAR(50)"},
        {"TEXT (80)", FieldType::VarWChar, 80, false, "VARCHAR(80) COLLATE NOCASE", "VARCHAR(80)", "NVARCHAR(80)"},
        {"memo", FieldType::LongVarWChar, 536870910, false, "LONGTEXT COLLATE NOCASE", "TEXT", "NTEXT"},
        {"yes/no", FieldType::Boolean, 2, false, "BOOLEAN", "BOOL", "BIT"},
        {"datetime", FieldType::Date, 8, false, "DATETIME", "DATETIME", "DATETIME"},
        {"currency", FieldType::Currency, 8, false, "CURRENCY", "NUMERIC(10,2)", "MONEY"},
        {"long", FieldType::Integer, 4, false, "INT", "INTEGER", "INT"},
        {"short", FieldType::SmallInt, 2, false, "SMALLINT", "SMALLINT", "SMALLINT"},
        {"byte", FieldType::UnsignedTinyInt, 1, false, "BYTE", "TINYINT UNSIGNED", "TINYINT"},
        {"single", FieldType::Single, 4, false, "REAL", "FLOAT", "REAL"},
        {"double", FieldType::Double, 8, false, "DOUBLE", "DOUBLE", "FLOAT"},
        {"decimal(12,3)", FieldType::Decimal, 12, false, "DECIMAL(12,3)", "DECIMAL(12,3)", "DECIMAL(12,3)"},
        // past NVARCHAR's 4000 characters, not cut down to fewer
        {"text(5000)", FieldType::VarWChar, 5000, false, "VARCHAR(5000) COLLATE NOCASE", "VARCHAR(5000)",
         "NVARCHAR(MAX)"},
    };
    // The same parsed column feeds all three dialects, so parsing and rendering are checked
    // together in one round trip.
    for (const TypeCase& c : cases) {
        SCOPED_TRACE(c.access);
        ColumnInfo col;
        // parseAccessType fills col in place; nothing is returned.
        parseAccessType(QString::fromLatin1(c.access), col);
        EXPECT_EQ(col.type, c.type);
        EXPECT_EQ(col.size, c.size);
        EXPECT_EQ(col.autoIncrement, c.counter);
        EXPECT_EQ(Dialect::forEngine(Engine::Access)->columnType(col).toStdString(), c.sqlite);
        EXPECT_EQ(Dialect::forEngine(Engine::MySql)->columnType(col).toStdString(), c.mariadb);
        // text(5000) is past NVARCHAR's 4000-character limit, so SQL Server gets NVARCHAR(MAX)
        // rather than a shorter column. The other engines keep 5000.
        EXPECT_EQ(Dialect::forEngine(Engine::SqlServer)->columnType(col).toStdString(), c.sqlserver);
    }
    ColumnInfo col;
    // Both an unknown type name and trailing words after a valid type throw, and col is reused
    // because its contents are not checked after a throw.
    EXPECT_THROW(parseAccessType(QStringLiteral("hyperlink"), col), platform::Error);
    EXPECT_THROW(parseAccessType(QStringLiteral("text(50) extra"), col), platform::Error);
}

} // namespace
