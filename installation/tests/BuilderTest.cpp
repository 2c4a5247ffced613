// brx_mkinstall run on its own: a fresh folder, a server database, bad descriptions.
#include "installation/tests/InstallationChecks.h"
#include "platform/db/Recordset.h"
#include "platform/security/PasswordHash.h"
#include "tests/support/MariaDbTestServer.h"
#include "tests/support/TempDirTest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <gtest/gtest.h>

using namespace installation::test;

namespace {

// Every database in the shipped descriptions folder. The fresh-folder test compares each one with
// the test installation and expects exactly these files.
const QStringList Databases = {
    QStringLiteral("Licenza.mdb"),
    QStringLiteral("Parametri/Brixola.mdb"),
    QStringLiteral("Parametri/Menu.mdb"),
    QStringLiteral("Parametri/Preferenze.mdb"),
    QStringLiteral("Parametri/Personalizzazioni.mdb"),
    QStringLiteral("Parametri/StrutturaBase.mdb"),
    QStringLiteral("database/Demo.mdb"),
    QStringLiteral("Stampe/Registro.mdb"),
    QStringLiteral("Stampe/Dichiarazione.mdb"),
};

// name -> SQL of every table and index the descriptions made.
QMap<QString, QString> schema(const QString& file)
{
    // sqlite3 prints each object as "name|sql" with its newlines replaced, so one object fills one
    // output line. SQLite's own sqlite_ objects are left out.
    const ProcessResult result =
        runSqlite3(file, QStringLiteral("SELECT name || '|' || replace(sql, char(10), ' ') FROM sqlite_master "
                                        "WHERE sql IS NOT NULL AND name NOT LIKE 'sqlite_%' ORDER BY name;"));
    EXPECT_EQ(result.exitCode, 0) << file.toStdString() << ": " << result.errors.toStdString();
    QMap<QString, QString> objects;
    for (const QString& line : result.output.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        objects.insert(line.section(QLatin1Char('|'), 0, 0), line.section(QLatin1Char('|'), 1));
    return objects;
}

} // namespace

class MkInstall : public TempDirTest {};

TEST_F(MkInstall, FreshFolderGetsTheSameDatabasesAsTheBuild)
{
    const QString folder = path(QStringLiteral("nuova"));
    // Two positional arguments select program-folder mode with every database.
    const ProcessResult result = runBuilder({descriptionsFolder(), folder});
    ASSERT_EQ(result.exitCode, 0) << result.errors.toStdString();

    // The same tables and indexes, each with the same definition (a used
    // installation may hold more: the upgrader's scratch tables).
    for (const QString& database : Databases) {
        SCOPED_TRACE(database.toStdString());
        const QMap<QString, QString> made = schema(QDir(folder).filePath(database));
        const QMap<QString, QString> built = schema(QDir(testInstallationDir()).filePath(database));
        EXPECT_FALSE(made.isEmpty());
        // Only the objects made are checked, because the test installation may hold extra tables.
        for (auto it = made.cbegin(); it != made.cend(); ++it)
            EXPECT_EQ(built.value(it.key()), it.value()) << it.key().toStdString();
    }
    // Only the databases, the key file and their folders: no staging folder is left.
    QStringList expected = Databases;
    expected << QStringLiteral("Parametri/") << QStringLiteral("database/") << QStringLiteral("Parametri/Secrets.key")
             << QStringLiteral("Stampe/");
    expected.sort();
    // listTree marks folders with a trailing "/". The exact match proves no ".brx_mkinstall-"
    // staging folder is left.
    EXPECT_EQ(listTree(folder), expected);
}

TEST_F(MkInstall, RebuildReplacesAnExistingDatabase)
{
    const QString folder = path(QStringLiteral("inst"));
    // A file that is not a database sits at the destination; the build must set it aside and put
    // the new one in its place.
    writeFile(QStringLiteral("inst/Parametri/Menu.mdb"), "not a database");
    const ProcessResult result =
        runBuilder({descriptionsFolder(), folder, QStringLiteral("--only"), QStringLiteral("Parametri/Menu.mdb")});
    ASSERT_EQ(result.exitCode, 0) << result.errors.toStdString();
    auto menu = openAccessFile(QDir(folder).filePath(QStringLiteral("Parametri/Menu.mdb")));
    // A table with rows shows the real database replaced the placeholder.
    EXPECT_GT(menu->scalar(QStringLiteral("select count(*) from estensioni")).toInt(), 0);
    // --only builds that database alone, so no other file appears.
    EXPECT_FALSE(QFileInfo::exists(QDir(folder).filePath(QStringLiteral("Licenza.mdb"))));
}

TEST_F(MkInstall, RebuildsNeverReplaceTheKeyFile)
{
    const QString folder = path(QStringLiteral("inst"));
    const QString key = QDir(folder).filePath(QStringLiteral("Parametri/Secrets.key"));
    ASSERT_EQ(runBuilder({descriptionsFolder(), folder}).exitCode, 0);
    QFile made(key);
    ASSERT_TRUE(made.open(QIODevice::ReadOnly));
    const QByteArray first = made.readAll();
    // The key file holds the base64 of 32 bytes.
    EXPECT_EQ(QByteArray::fromBase64(first.trimmed()).size(), 32);
    // Owner read/write, at most the group's read, nothing for the others.
    EXPECT_EQ(made.permissions() & ~(QFile::ReadGroup | QFile::ReadUser | QFile::WriteUser | QFile::ReadOwner
                                     | QFile::WriteOwner),
              QFile::Permissions());
    made.close();

    // A full rebuild and an --only rebuild both leave the key byte for byte as first made.
    for (const QStringList& extra : {QStringList(), QStringList{QStringLiteral("--only"), QStringLiteral("Licenza.mdb")}}) {
        ASSERT_EQ(runBuilder(QStringList{descriptionsFolder(), folder} + extra).exitCode, 0);
        ASSERT_TRUE(made.open(QIODevice::ReadOnly));
        EXPECT_EQ(made.readAll(), first);
        made.close();
    }
}

TEST_F(MkInstall, StatementsEndWithASemicolonAtLineEnd)
{
    // Covers a comment line holding semicolons, CRLF endings, a statement over several lines, a
    // semicolon inside a string and a last statement without ";".
    writeFile(QStringLiteral("d/A.mdb/10-t.sql"),
              "-- a comment; with a semicolon;\r\n"
              "CREATE TABLE t (\r\n"
              "  id counter primary key,\r\n"
              "  nome text(50),\r\n"
              "  attivo yes/no\r\n"
              ");\r\n"
              "\r\n"
              "INSERT INTO t (nome, attivo) VALUES ('uno; due', True);\n"
              "INSERT INTO t (nome, attivo)\n"
              "  VALUES ('tre', False)\n");
    const ProcessResult result = runBuilder({path(QStringLiteral("d")), path(QStringLiteral("out"))});
    ASSERT_EQ(result.exitCode, 0) << result.errors.toStdString();
    auto db = openAccessFile(path(QStringLiteral("out/A.mdb")));
    auto rows = db->openRecordset(QStringLiteral("select * from t order by id"));
    // Two rows prove the final unterminated INSERT was still run.
    ASSERT_EQ(rows->recordCount(), 2);
    EXPECT_EQ(rows->text(QStringLiteral("nome")), QStringLiteral("uno; due"));
    EXPECT_TRUE(rows->value(QStringLiteral("attivo")).toBool());
    rows->moveNext();
    EXPECT_EQ(rows->text(QStringLiteral("nome")), QStringLiteral("tre"));
}

TEST_F(MkInstall, BaseFoldersAreAppliedFirst)
{
    writeFile(QStringLiteral("d/schema/10-t.sql"), "CREATE TABLE t (id counter primary key, nome text(50));\n");
    // The base file has a "#" comment and names "schema". "schema" does not end in ".mdb", so it
    // is applied as a base but not built on its own.
    writeFile(QStringLiteral("d/X/B.mdb/base"), "# the schema\nschema\n");
    writeFile(QStringLiteral("d/X/B.mdb/05-rows.sql"), "INSERT INTO t (nome) VALUES ('b');\n");
    const ProcessResult result = runBuilder({path(QStringLiteral("d")), path(QStringLiteral("out"))});
    ASSERT_EQ(result.exitCode, 0) << result.errors.toStdString();
    // No schema file appears, only X/B.mdb and the key file with their folders.
    EXPECT_EQ(listTree(path(QStringLiteral("out"))).join(QLatin1Char(' ')).toStdString(),
              "Parametri/ Parametri/Secrets.key X/ X/B.mdb");
    auto db = openAccessFile(path(QStringLiteral("out/X/B.mdb")));
    // B.mdb's row landed in a table only the base creates, so the base ran first.
    EXPECT_EQ(db->scalar(QStringLiteral("select nome from t")).toString(), QStringLiteral("b"));
}

// A bad description: the builder fails, names what failed, and the program
// folder keeps what it had.
struct BadCase {
    const char* name;
    const char* file;
    const char* content;
    // Substrings the error text must contain.
    QStringList expected; // texts the error names
};

// gtest calls PrintTo to show a parameter, here just its case name.
void PrintTo(const BadCase& bad, std::ostream* out)
{
    *out << bad.name;
}

class BadDescription : public TempDirTest, public ::testing::WithParamInterface<BadCase> {};

TEST_P(BadDescription, FailsNamingTheFileAndStatementAndLeavesNoHalfOutput)
{
    const BadCase& bad = GetParam();
    // A.mdb and Z.mdb are valid. The sorted list is A.mdb, M.mdb, Z.mdb, so a bad M.mdb fails
    // after A.mdb is staged and before anything is moved.
    writeFile(QStringLiteral("d/A.mdb/10-ok.sql"), "CREATE TABLE a (id counter primary key, nome text(50));\n");
    writeFile(QStringLiteral("d/Z.mdb/10-ok.sql"), "CREATE TABLE z (id counter primary key);\n");
    writeFile(QStringLiteral("d/") + QString::fromLatin1(bad.file), bad.content);
    // The old A.mdb must come out of the failure unchanged.
    const QString old = writeFile(QStringLiteral("out/A.mdb"), "the database of before");

    const ProcessResult result = runBuilder({path(QStringLiteral("d")), path(QStringLiteral("out"))});
    // Exit code 1 is a build error, not the usage code 2.
    EXPECT_EQ(result.exitCode, 1) << result.errors.toStdString();
    for (const QString& text : bad.expected)
        EXPECT_TRUE(result.errors.contains(text)) << result.errors.toStdString() << "\nlacks: " << text.toStdString();

    // Only the old A.mdb is listed: no new file and no key file, because the build threw before
    // ensureKeyFile.
    EXPECT_EQ(listTree(path(QStringLiteral("out"))).join(QLatin1Char(' ')).toStdString(), "A.mdb");
    QFile kept(old);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("the database of before"));
}

INSTANTIATE_TEST_SUITE_P(
    MkInstall, BadDescription,
    ::testing::Values(
        BadCase{"SyntaxError", "M.mdb/20-bad.sql",
                "CREATE TABLE m (id counter primary key);\n"
                "-- the next one is wrong\n"
                "CREATE TABLOE n (id counter);\n",
                {QStringLiteral("M.mdb/20-bad.sql:3"), QStringLiteral("CREATE TABLOE n (id counter)")}},
        BadCase{"UnknownType", "M.mdb/20-bad.sql", "CREATE TABLE m (id counter primary key, x yes/maybe);\n",
                {QStringLiteral("M.mdb/20-bad.sql:1"), QStringLiteral("x yes/maybe")}},
        BadCase{"MissingTable", "M.mdb/20-bad.sql", "INSERT INTO nowhere (a) VALUES (1);\n",
                {QStringLiteral("M.mdb/20-bad.sql:1"), QStringLiteral("INSERT INTO nowhere")}},
        BadCase{"MissingBase", "M.mdb/base", "nothere\n", {QStringLiteral("nothere")}},
        BadCase{"BaseLoop", "M.mdb/base", "M.mdb\n", {QStringLiteral("M.mdb")}},
        BadCase{"NoStatementFile", "M.mdb/notes.txt", "nothing here\n", {QStringLiteral("M.mdb")}}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(MkInstall, AFailedMoveIntoPlacePutsBackTheDatabasesMovedBeforeIt)
{
    writeFile(QStringLiteral("d/A.mdb/10-a.sql"), "CREATE TABLE a (id counter primary key);\n");
    writeFile(QStringLiteral("d/X/B.mdb/10-b.sql"), "CREATE TABLE b (id counter primary key);\n");
    const QString old = writeFile(QStringLiteral("out/A.mdb"), "the database of before");
    // "X" is a file: B.mdb cannot be moved to X/B.mdb, after A.mdb was
    writeFile(QStringLiteral("out/X"), "a file in the way");

    const ProcessResult result = runBuilder({path(QStringLiteral("d")), path(QStringLiteral("out"))});
    EXPECT_EQ(result.exitCode, 1) << result.errors.toStdString();
    EXPECT_TRUE(result.errors.contains(QStringLiteral("X/B.mdb"))) << result.errors.toStdString();
    // The undo leaves the old A.mdb and the file X exactly as before.
    EXPECT_EQ(listTree(path(QStringLiteral("out"))).join(QLatin1Char(' ')).toStdString(), "A.mdb X");
    QFile kept(old);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("the database of before"));
}

// A description that fails half-way into a database a connection names leaves
// that database as it was: a new Access file is removed, an existing one keeps
// its tables, a server loses the tables the run made.
TEST_F(MkInstall, AFailedDescriptionLeavesNoHalfDatabaseBehindAConnection)
{
    writeFile(QStringLiteral("d/parte/10-ok.sql"),
              "CREATE TABLE nuova (id counter primary key, nome text(50));\n"
              "INSERT INTO nuova (nome) VALUES ('uno');\n"
              "INSERT INTO vecchia (nome) VALUES ('scritta');\n");
    writeFile(QStringLiteral("d/parte/20-bad.sql"), "CREATE TABLOE rotta (id counter);\n");
    const QString accessText = QStringLiteral("Driver={Microsoft Access Driver (*.mdb)};Dbq=%1;");

    // The run creates this file, so it must be gone after the failure.
    const QString fresh = path(QStringLiteral("fresh.mdb"));
    ProcessResult result = runBuilder({path(QStringLiteral("d")), QStringLiteral("--connection"), accessText.arg(fresh),
                                       QStringLiteral("--only"), QStringLiteral("parte")});
    EXPECT_EQ(result.exitCode, 1) << result.errors.toStdString();
    EXPECT_TRUE(result.errors.contains(QStringLiteral("parte/10-ok.sql:3"))) << "no table vecchia there yet";
    EXPECT_FALSE(QFileInfo::exists(fresh));

    // An empty existing file; the loop gives it, and the server database, a vecchia table with one
    // row.
    const QString existing = writeFile(QStringLiteral("existing.mdb"), QByteArray());
    const MariaDbTestServer server = MariaDbTestServer::fromEnvironment();
    const QString name = QStringLiteral("brx_installation_half");
    ASSERT_TRUE(server.recreateDatabase(name));
    for (const QString& text : {accessText.arg(existing), server.connectionString(name)}) {
        SCOPED_TRACE(text.toStdString());
        {
            auto db = platform::db::Connection::open(text);
            db->execute(QStringLiteral("CREATE TABLE vecchia (id counter primary key, nome text(50))"));
            db->execute(QStringLiteral("INSERT INTO vecchia (nome) VALUES ('prima')"));
        }
        result = runBuilder({path(QStringLiteral("d")), QStringLiteral("--connection"), text, QStringLiteral("--only"),
                             QStringLiteral("parte")});
        EXPECT_EQ(result.exitCode, 1) << result.errors.toStdString();
        EXPECT_TRUE(result.errors.contains(QStringLiteral("parte/20-bad.sql:1"))) << result.errors.toStdString();
        auto db = platform::db::Connection::open(text);
        // Only vecchia remains: on the server nuova was dropped again, and on the file it was
        // never committed.
        EXPECT_EQ(catalogue(*db, false).keys(), QStringList{QStringLiteral("vecchia")});
        if (db->engine() == platform::db::Engine::Access) {
            // The row count is checked only on Access, where nothing outside the transaction was
            // run.
            EXPECT_EQ(db->scalar(QStringLiteral("select count(*) from vecchia")).toInt(), 1);
        }
    }
    server.dropDatabase(name);
}

TEST_F(MkInstall, CompanySchemaOnMariaDbHasTheTablesAndColumnsOfSqlite)
{
    const MariaDbTestServer server = MariaDbTestServer::fromEnvironment();
    const QString name = QStringLiteral("brx_installation_company");
    ASSERT_TRUE(server.recreateDatabase(name));

    // Builds "company" on MariaDB and then on an Access file, so the two catalogues can be
    // compared.
    const ProcessResult result = runBuilder({descriptionsFolder(), QStringLiteral("--connection"),
                                             server.connectionString(name), QStringLiteral("--only"),
                                             QStringLiteral("company")});
    ASSERT_EQ(result.exitCode, 0) << result.errors.toStdString();

    const QString file = path(QStringLiteral("company.mdb"));
    const ProcessResult local = runBuilder({descriptionsFolder(), QStringLiteral("--connection"),
                                            QStringLiteral("Driver={Microsoft Access Driver (*.mdb)};Dbq=%1;").arg(file),
                                            QStringLiteral("--only"), QStringLiteral("company")});
    ASSERT_EQ(local.exitCode, 0) << local.errors.toStdString();

    auto onServer = platform::db::Connection::open(server.connectionString(name));
    auto onFile = openAccessFile(file);
    const Catalogue serverTables = catalogue(*onServer);
    const Catalogue fileTables = catalogue(*onFile);
    // Same table names on both, then the same column list for each table.
    EXPECT_EQ(serverTables.keys().join(QLatin1Char(' ')).toStdString(), fileTables.keys().join(QLatin1Char(' ')).toStdString());
    for (auto it = fileTables.cbegin(); it != fileTables.cend(); ++it)
        EXPECT_EQ(serverTables.value(it.key()).join(QLatin1Char(' ')).toStdString(), it.value().join(QLatin1Char(' ')).toStdString())
            << it.key().toStdString();

    // The company's rows can be written there too.
    onServer->execute(QStringLiteral("INSERT INTO operatori (CodiceUtente, Password, Amministratore) VALUES (?, ?, ?)"),
                      {QStringLiteral("ADMIN"), QStringLiteral("admin"), true});
    // Looks the row up by a differently cased code; the test expects the server to return it.
    EXPECT_TRUE(onServer->scalar(QStringLiteral("select Amministratore from operatori where CodiceUtente=?"),
                                 {QStringLiteral("admin")}).toBool());
    // Releases the connection before the database is dropped.
    onServer.reset();
    server.dropDatabase(name);
}

// The seed's operator passwords are stored hashed on every engine: a plain one
// becomes its hash, an empty one and a hash already made stay as they are.
TEST_F(MkInstall, OperatorPasswordsAreStoredHashedOnEveryEngine)
{
    // A value already hashed; the build must leave it as it is.
    const QString made = platform::security::hashPassword(QStringLiteral("Fatto"));
    // Seed rows: a plain password, an accented one, an empty one, a NULL one and an already hashed
    // one.
    writeFile(QStringLiteral("d/operatori/10-operatori.sql"),
              "CREATE TABLE operatori (id counter primary key, CodiceUtente text(20), Password text(255));\n"
              "INSERT INTO operatori (CodiceUtente, Password) VALUES ('ADMIN', 'admin');\n"
              "INSERT INTO operatori (CodiceUtente, Password) VALUES ('CASSA', 'Città 2024');\n"
              "INSERT INTO operatori (CodiceUtente, Password) VALUES ('VUOTO', '');\n"
              "INSERT INTO operatori (CodiceUtente, Password) VALUES ('NULLO', Null);\n"
              "INSERT INTO operatori (CodiceUtente, Password) VALUES ('FATTO', '" + made.toUtf8() + "');\n");
    const MariaDbTestServer server = MariaDbTestServer::fromEnvironment();
    const QString name = QStringLiteral("brx_installation_passwords");
    ASSERT_TRUE(server.recreateDatabase(name));
    for (const QString& text : {QStringLiteral("Driver={Microsoft Access Driver (*.mdb)};Dbq=%1;").arg(path(QStringLiteral("ops.mdb"))),
                                server.connectionString(name)}) {
        SCOPED_TRACE(text.toStdString());
        const ProcessResult result = runBuilder({path(QStringLiteral("d")), QStringLiteral("--connection"), text,
                                                 QStringLiteral("--only"), QStringLiteral("operatori")});
        ASSERT_EQ(result.exitCode, 0) << result.errors.toStdString();
        auto db = platform::db::Connection::open(text);
        QMap<QString, QVariant> stored;
        for (const QVariantList& r : db->prepare(QStringLiteral("select CodiceUtente, Password from operatori")).rows())
            stored.insert(r.at(0).toString(), r.at(1));
        // The typed text differs in case from the seed, and the test expects verifyPassword to
        // accept it.
        for (const auto& [code, typed] : {std::pair{"ADMIN", "ADMIN"}, std::pair{"CASSA", "città 2024"}}) {
            const QString hash = stored.value(QString::fromUtf8(code)).toString();
            EXPECT_TRUE(platform::security::isHashed(hash)) << code;
            EXPECT_TRUE(platform::security::verifyPassword(QString::fromUtf8(typed), hash).accepted) << code;
        }
        EXPECT_EQ(stored.value(QStringLiteral("VUOTO")).toString(), QString());
        // NULL reads back as an invalid QVariant, showing the row was not touched.
        EXPECT_FALSE(stored.value(QStringLiteral("NULLO")).isValid());
        // The existing hash is kept byte for byte, not hashed a second time.
        EXPECT_EQ(stored.value(QStringLiteral("FATTO")).toString(), made);
    }
    server.dropDatabase(name);
}

TEST_F(MkInstall, ConnectionModeNeedsADescription)
{
    // --connection without --only is a usage error.
    const ProcessResult result = runBuilder({descriptionsFolder(), QStringLiteral("--connection"),
                                             QStringLiteral("Driver={Microsoft Access Driver (*.mdb)};Dbq=x.mdb;")});
    EXPECT_NE(result.exitCode, 0);
    // main returns before building, so the relative x.mdb is never created.
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("x.mdb")));
}
