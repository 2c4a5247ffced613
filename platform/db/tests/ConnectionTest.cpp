// Connection strings to engines, and the ways opening fails.
#include "platform/db/Connection.h"
#include "platform/errors/Error.h"
#include "tests/support/MariaDbTestServer.h"
#include "tests/support/TempDirTest.h"

#include <QCoreApplication>
#include <QFile>
#include <QSqlDatabase>
#include <QTcpServer>

using namespace platform::db;
using platform::Error;

namespace {

// One connection string and the parts that ConnectionInfo::parse must give for it; a part the
// engine has no use for is expected as an empty string or port 0.
struct ParseCase {
    const char* text;
    Engine engine;
    const char* file;
    const char* server;
    int port;
    const char* database;
    const char* user;
    const char* password;
};

class ParseTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseTest, TellsTheEngineAndItsParts)
{
    const ParseCase& c = GetParam();
    const ConnectionInfo info = ConnectionInfo::parse(QString::fromUtf8(c.text));
    EXPECT_EQ(info.engine, c.engine);
    EXPECT_EQ(info.file.toStdString(), c.file);
    EXPECT_EQ(info.server.toStdString(), c.server);
    EXPECT_EQ(info.port, c.port);
    EXPECT_EQ(info.database.toStdString(), c.database);
    EXPECT_EQ(info.user.toStdString(), c.user);
    EXPECT_EQ(info.password.toStdString(), c.password);
}

const ParseCase kParseCases[] = {
    {"Driver={Microsoft Access Driver (*.mdb)};Dbq=C:\\Sala\\Licenza.mdb;Uid=Admin;Pwd=segreto;", Engine::Access,
     "C:/Sala/Licenza.mdb", "", 0, "", "Admin", "segreto"},
    {"Provider=Microsoft.Jet.OLEDB.4.0;Persist Security Info=False;Data Source=/opt/sala/Parametri\\Brixola.mdb",
     Engine::Access, "/opt/sala/Parametri/Brixola.mdb", "", 0, "", "", ""},
    {"driver={microsoft access driver (*.mdb)};DBQ=/x/y z.mdb;exclusive=1", Engine::Access, "/x/y z.mdb", "", 0, "",
     "", ""},
    {"Driver={MySQL ODBC 3.51 Driver};Server=db.sala;Port=3307;Database=ditta1;Uid=utente;Pwd={a;b};Option=3;",
     Engine::MySql, "", "db.sala", 3307, "ditta1", "utente", "a;b"},
    {"Provider=SQLOLEDB;Data Source=srv\\SQLEXPRESS;Initial Catalog=Ditta;User ID=sa;Password=pw", Engine::SqlServer,
     "", "srv\\SQLEXPRESS", 0, "Ditta", "sa", "pw"},
    {"Driver={SQL Server};Server=10.0.0.5,1500;Database=D;Uid=u;Pwd=p;", Engine::SqlServer, "", "10.0.0.5", 1500, "D",
     "u", "p"},
    // the first rule that matches wins: a file under a "mysql" folder is still Access
    {"Driver={Microsoft Access Driver (*.mdb)};Dbq=/srv/mysql/a.mdb", Engine::Access, "/srv/mysql/a.mdb", "", 0, "",
     "", ""},
    // only the provider or the driver tells the engine: values that read like
    // another engine's name are values
    {"Driver={MySQL ODBC 8.0 Driver};Server=db;Database=sql server;Uid=u;Pwd=p;", Engine::MySql, "", "db", 0,
     "sql server", "u", "p"},
    {"Driver={MySQL ODBC 8.0 Driver};Server=db;Database=d;Uid=u;Pwd=SQLOLEDB;", Engine::MySql, "", "db", 0, "d", "u",
     "SQLOLEDB"},
    {"Driver={MySQL ODBC 8.0 Driver};Server=db;Database=d;Uid=Microsoft Access;Pwd={Microsoft.Jet.OLEDB;x};",
     Engine::MySql, "", "db", 0, "d", "Microsoft Access", "Microsoft.Jet.OLEDB;x"},
    {"Provider=SQLOLEDB;Data Source=mysql01;Initial Catalog=Microsoft Access;User ID=sa;Password=pw", Engine::SqlServer,
     "", "mysql01", 0, "Microsoft Access", "sa", "pw"},
    {"Driver={Microsoft Access Driver (*.mdb)};Dbq=/sale/SQL Server.mdb;Pwd=MySQL", Engine::Access,
     "/sale/SQL Server.mdb", "", 0, "", "", "MySQL"},
};

// Failure output names the case by its connection string.
void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.text; }

INSTANTIATE_TEST_SUITE_P(Strings, ParseTest, ::testing::ValuesIn(kParseCases));

// Exclusive=1 on Access and Integrated Security=SSPI on SQL Server each set their flag.
TEST(ConnectionParse, FlagsOfAccessAndSqlServer)
{
    EXPECT_TRUE(ConnectionInfo::parse(QStringLiteral("Driver={Microsoft Access Driver (*.mdb)};Dbq=a.mdb;Exclusive=1"))
                    .exclusive);
    EXPECT_TRUE(ConnectionInfo::parse(QStringLiteral("Provider=SQLOLEDB;Data Source=s;Integrated Security=SSPI"))
                    .integratedSecurity);
}

TEST(ConnectionParse, AnEngineNamedOnlyByAValueIsNoEngine)
{
    // None of these has a provider or driver the parser knows, so each must throw, even though a
    // value names an engine.
    for (const char* text : {"Server=db;Database=MySQL;Uid=u;Pwd=p;", "Driver={Oracle};Dbq=Microsoft Access.mdb",
                             "Provider=OraOLEDB;Data Source=SQL Server"})
        EXPECT_THROW(ConnectionInfo::parse(QString::fromUtf8(text)), Error) << text;
}

// The error for an unknown engine must say something, but must not repeat the password it was
// given.
TEST(ConnectionErrors, NoKnownEngineNamesNoPassword)
{
    try {
        Connection::open(QStringLiteral("Driver={Oracle};Server=x;Pwd=segretissima;"));
        FAIL() << "an unknown engine must fail";
    } catch (const Error& e) {
        EXPECT_FALSE(e.description().contains(QStringLiteral("segretissima")));
        EXPECT_FALSE(e.description().isEmpty());
    }
}

class ConnectionFileTest : public TempDirTest {};

// Opening a missing Access file throws with the path in the text, and neither the file nor its
// missing Parametri folder is created.
TEST_F(ConnectionFileTest, AMissingAccessFileIsAnErrorAndIsNotCreated)
{
    const QString missing = path(QStringLiteral("Parametri/Menu.mdb"));
    try {
        Connection::open(QStringLiteral("Driver={Microsoft Access Driver (*.mdb)};Dbq=%1;Uid=;Pwd=;").arg(missing));
        FAIL() << "a missing file must fail";
    } catch (const Error& e) {
        EXPECT_TRUE(e.description().contains(missing)) << e.what();
    }
    EXPECT_FALSE(QFile::exists(missing));
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("Parametri"))));
}

// A file that is not a whole SQLite database fails at the open, not at the
// first query; an empty file is an empty database.
TEST_F(ConnectionFileTest, ADamagedFileFailsAtTheOpen)
{
    // a real database of two pages to damage
    const QString good = writeFile(QStringLiteral("good.mdb"), QByteArray());
    {
        // The connection is opened in its own scope, so it is gone before the file's bytes are
        // read back.
        auto db = Connection::open(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%1").arg(good));
        db->execute(QStringLiteral("create table a (id counter primary key, n text(10))"));
        db->execute(QStringLiteral("insert into a (n) values ('x')"));
    }
    QFile source(good);
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    const QByteArray image = source.readAll();
    // More than 1024 bytes ensures the overwrite at offsets 100 to 499 and the cut at half the
    // size both land in real content.
    ASSERT_GT(image.size(), 1024);

    struct Damage {
        const char* name;
        QByteArray content;
    };
    // The first 16 bytes are the header string every SQLite file starts with.
    QByteArray badMagic = image;
    badMagic.replace(0, 16, QByteArray(16, 'X'));
    QByteArray badSchema = image;
    // Bytes 100 to 499 follow the 100-byte SQLite file header on the first page, where the schema
    // is kept.
    badSchema.replace(100, 400, QByteArray(400, '\xA5'));
    const Damage cases[] = {
        {"text file", QByteArray("Standard Jet DB, but really a text file\n")},
        {"header overwritten", badMagic},
        {"schema page overwritten", badSchema},
        {"cut in its header", image.left(50)},
        {"cut after its first page", image.left(image.size() / 2)},
    };
    // The names are taken before the loop, so it can check that each failed open leaves no
    // QSqlDatabase connection registered.
    const QStringList connectionsBefore = QSqlDatabase::connectionNames();
    for (const Damage& c : cases) {
        SCOPED_TRACE(c.name);
        // The same file name is rewritten for every case, so each open sees only that case's
        // bytes.
        const QString file = writeFile(QStringLiteral("damaged.mdb"), c.content);
        try {
            Connection::open(QStringLiteral("Driver={Microsoft Access Driver (*.mdb)};Dbq=%1;Uid=Admin;Pwd=segreto;").arg(file));
            FAIL() << "a damaged file must fail at the open";
        } catch (const Error& e) {
            // The error is a driver error that names the file and says it is damaged, but does not
            // repeat the password from the string.
            EXPECT_EQ(e.number(), Error::DriverError);
            EXPECT_TRUE(e.description().contains(file)) << e.what();
            EXPECT_TRUE(e.description().contains(QStringLiteral("danneggiato"))) << e.what();
            EXPECT_FALSE(e.description().contains(QStringLiteral("segreto"))) << e.what();
        }
        EXPECT_EQ(QSqlDatabase::connectionNames(), connectionsBefore) << "the failed connection is not left behind";
    }
    // The damage was made only to copies, so the good file still opens and reads back x.
    EXPECT_EQ(Connection::open(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%1").arg(good))
                  ->scalar(QStringLiteral("select n from a"))
                  .toString(),
              QStringLiteral("x"));
    // An empty file is taken as a new, empty database, not as a damaged one.
    const QString empty = writeFile(QStringLiteral("empty.mdb"), QByteArray());
    EXPECT_NO_THROW(Connection::open(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%1").arg(empty)));
}

TEST_F(ConnectionFileTest, EachConnectionHasItsOwnNameAndCloseRemovesIt)
{
    // The space and '#' in the file name check that the path passes through unchanged.
    const QString file = writeFile(QStringLiteral("a b#c.mdb"), QByteArray());
    const QString text = QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%1").arg(file);
    const QStringList before = QSqlDatabase::connectionNames();
    auto one = Connection::open(text);
    const QStringList withOne = QSqlDatabase::connectionNames();
    auto two = Connection::open(text);
    // Each open registers one more connection name; the one new in withOne belongs to the first
    // connection.
    ASSERT_EQ(withOne.size(), before.size() + 1);
    ASSERT_EQ(QSqlDatabase::connectionNames().size(), before.size() + 2);
    QString name;
    for (const QString& n : withOne)
        if (!before.contains(n))
            name = n;
    one->execute(QStringLiteral("create table t (id counter primary key, n text(10))"));
    // One connection writes and the other reads, so both must work on the same file.
    two->execute(QStringLiteral("insert into t (n) values (?)"), {QStringLiteral("x")});
    EXPECT_EQ(one->scalar(QStringLiteral("select n from t")).toString(), QStringLiteral("x"));
    // A query with no row gives a null QVariant, not an error.
    EXPECT_TRUE(one->scalar(QStringLiteral("select n from t where id = -1")).isNull());
    // close() removes that connection's name, and later use of it throws, while the second
    // connection goes on working.
    one->close();
    EXPECT_FALSE(QSqlDatabase::contains(name));
    EXPECT_THROW(one->execute(QStringLiteral("select 1")), Error);
    EXPECT_EQ(two->scalar(QStringLiteral("select count(*) from t")).toInt(), 1);
}

TEST_F(ConnectionFileTest, SqliteTextComparesWithoutRegardToCase)
{
    const QString file = writeFile(QStringLiteral("c.mdb"), QByteArray());
    auto db = Connection::open(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%1").arg(file));
    db->execute(QStringLiteral("create table t (codice text(10) primary key, nota memo)"));
    db->execute(QStringLiteral("insert into t (codice, nota) values ('Vincite', 'Alfa')"));
    // = and like both match regardless of case, in a text column and in a memo column.
    EXPECT_EQ(db->scalar(QStringLiteral("select count(*) from t where codice = 'VINCITE' and nota = 'alfa'")).toInt(), 1);
    EXPECT_EQ(db->scalar(QStringLiteral("select count(*) from t where codice like 'vin%'")).toInt(), 1);
    // Foreign keys are off, and busy_timeout is 5000 ms, so a connection waits up to five seconds
    // for another's lock instead of failing at once.
    EXPECT_EQ(db->scalar(QStringLiteral("PRAGMA foreign_keys")).toInt(), 0);
    EXPECT_EQ(db->scalar(QStringLiteral("PRAGMA busy_timeout")).toInt(), 5000);
    // one statement at a time: a second one is refused, not passed over
    EXPECT_THROW(db->executeNative(QStringLiteral("delete from t; drop table t")), Error);
    EXPECT_EQ(db->scalar(QStringLiteral("select count(*) from t")).toInt(), 1);
    // A trailing ';' with only spaces after it counts as one statement and is accepted.
    EXPECT_NO_THROW(db->executeNative(QStringLiteral("delete from t where codice = 'x'; ")));
}

// The password that gets refused must not appear in the error, while the server's own "Access
// denied" text must.
TEST(ConnectionErrors, WrongMariaDbPasswordLeavesThePasswordOutOfTheText)
{
    MariaDbTestServer server = MariaDbTestServer::fromEnvironment();
    server.password = QStringLiteral("Pw-errata-9731");
    try {
        Connection::open(server.connectionString(QString()));
        FAIL() << "a wrong password must fail";
    } catch (const Error& e) {
        EXPECT_FALSE(e.description().contains(server.password)) << e.what();
        EXPECT_TRUE(e.description().contains(QStringLiteral("Access denied"))) << e.what();
    }
}

TEST(ConnectionErrors, RefusedPortsAreClearErrors)
{
    // a port nobody listens on: bind one, note it, close it
    int port = 0;
    {
        // The probe is closed at the end of its scope, so the port it was given is free and
        // nothing listens there.
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
        port = probe.serverPort();
    }
    const QString mysql = QStringLiteral("Driver={MySQL ODBC 8.0 Driver};Server=127.0.0.1;Port=%1;Database=x;Uid=brx;Pwd=brx;")
                              .arg(port);
    // On MySql a refused port only has to throw; the message is checked for SQL Server below.
    EXPECT_THROW(Connection::open(mysql), Error);
    const QString sqlServer = QStringLiteral("Provider=SQLOLEDB;Data Source=127.0.0.1,%1;Initial Catalog=D;User ID=sa;Password=Segreto-77")
                                  .arg(port);
    try {
        Connection::open(sqlServer);
        FAIL() << "a closed port must fail";
    } catch (const Error& e) {
        // The message starts with the fixed Italian prefix and leaves the password out.
        EXPECT_TRUE(e.description().startsWith(QStringLiteral("Connessione al database non riuscita"))) << e.what();
        EXPECT_FALSE(e.description().contains(QStringLiteral("Segreto-77")));
    }
}

TEST(ConnectionErrors, SqlServerValuesCannotAddKeys)
{
    // Each braced value holds a ';' followed by text that would add its own key,
    // Trusted_Connection or DRIVER. Opening must refuse it as "non ammesso" and must not echo the
    // injected key.
    for (const char* text : {"Provider=SQLOLEDB;Data Source=srv;Initial Catalog={D;Trusted_Connection=yes};User ID=sa;Password=x",
                             "Driver={SQL Server};Server=srv;Database=D;Uid=sa;Pwd={x;DRIVER={y}}};"}) {
        try {
            Connection::open(QString::fromLatin1(text));
            FAIL() << text;
        } catch (const Error& e) {
            EXPECT_TRUE(e.description().contains(QStringLiteral("non ammesso"))) << e.what();
            EXPECT_FALSE(e.description().contains(QStringLiteral("DRIVER={y}")));
        }
    }
}

TEST(ConnectionMariaDb, LocalhostAndUtf8mb4)
{
    const MariaDbTestServer server = MariaDbTestServer::fromEnvironment();
    const QString name = QStringLiteral("brx_dbtest_conn_%1").arg(QCoreApplication::applicationPid());
    ASSERT_TRUE(server.recreateDatabase(name));
    {
        // Server=localhost with an explicit port still reaches the test server, and the old 3.51
        // driver name still selects MySql.
        auto db = Connection::open(QStringLiteral("Driver={MySQL ODBC 3.51 Driver};Server=localhost;Port=%1;Database=%2;Uid=%3;Pwd=%4;Option=3;")
                                       .arg(server.port)
                                       .arg(name, server.user, server.password));
        EXPECT_EQ(db->engine(), Engine::MySql);
        EXPECT_EQ(db->scalar(QStringLiteral("select @@character_set_connection")).toString(), QStringLiteral("utf8mb4"));
        db->execute(QStringLiteral("create table t (id counter primary key, n text(10))"));
        db->execute(QStringLiteral("insert into t (n) values (?)"), {QStringLiteral("Città 😀")});
        // The accented capital and the emoji compare equal to the stored lower-case text, so
        // comparisons ignore case even outside ASCII.
        EXPECT_EQ(db->scalar(QStringLiteral("select n from t where n = 'CITTÀ 😀'")).toString(), QStringLiteral("Città 😀"));
        EXPECT_EQ(db->execute(QStringLiteral("update t set n = n")), 1) << "rows matched, as Access counts them";
    }
    server.dropDatabase(name);
}

// A company whose database name and password read like another engine's name
// is still reached on MariaDB.
TEST(ConnectionMariaDb, ADatabaseNamedLikeAnotherEngineIsReached)
{
    const MariaDbTestServer server = MariaDbTestServer::fromEnvironment();
    // The database name has spaces and words that name other engines, and the parser must read it
    // only as a value.
    const QString name = QStringLiteral("brx sql server Microsoft Access %1").arg(QCoreApplication::applicationPid());
    ASSERT_TRUE(server.recreateDatabase(name));
    {
        // Option=SQLOLEDB is also read only as a value; the driver name alone decides the engine.
        auto db = Connection::open(QStringLiteral("Driver={MySQL ODBC 8.0 Driver};Server=%1;Port=%2;Database=%3;Uid=%4;"
                                                  "Pwd=%5;Option=SQLOLEDB;")
                                       .arg(server.host)
                                       .arg(server.port)
                                       .arg(name, server.user, server.password));
        EXPECT_EQ(db->engine(), Engine::MySql);
        // lower_case_table_names=1 keeps database names in lower case
        EXPECT_EQ(db->scalar(QStringLiteral("select database()")).toString(), name.toLower());
    }
    server.dropDatabase(name);
}

} // namespace
