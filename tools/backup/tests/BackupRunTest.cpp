// A backup run on a copy of the demo installation, with the real zip wrapper,
// SQLite, the MariaDB test server and mariadb-dump: the archive's entries, the
// log, the day rules, retention, and the companies that cannot be backed up.
#include "tools/backup/tests/BackupFixture.h"

#include "tools/backup/BackupRun.h"
#include "tools/backup/CompanyBackup.h"
#include "tools/backup/Retention.h"
#include "tools/backup/RunLock.h"
#include "tools/backup/Snapshots.h"
#include "tools/backup/WorkingFolder.h"

#include "platform/db/Recordset.h"
#include "platform/host/tests/InstallationCopy.h"
#include "platform/paths/DataAccess.h"
#include "platform/systemdb/SystemConnection.h"
#include "platform/systemdb/UpdateRunLock.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/SmallFilesystem.h"
#include "updater/zip/ccZip.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <algorithm>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using torbackup::BackupRun;
using torbackup::isWholeArchive;

// A company database on the test server with rows in two tables.
class MariaDbBackupTest : public BackupTest {
protected:
    void SetUp() override
    {
        BackupTest::SetUp();
        // Parameterised cases run side by side: the whole name's hash keeps their databases apart.
        const QByteArray name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // The database name is the test name's first 30 characters lowercased, '_', then 8 hex
        // digits of its SHA-1, since parameterised names can share their first 30 characters; e.g.
        // "EveryCompanyIntoTheDayArchive" (29 characters) gives
        // "brx_backup_everycompanyintothedayarchive_" followed by 8 hex digits.
        database = QStringLiteral("brx_backup_") + QString::fromUtf8(name).left(30).toLower() + QLatin1Char('_')
            + QString::fromLatin1(QCryptographicHash::hash(name, QCryptographicHash::Sha1).toHex().left(8));
        // recreateDatabase gives an empty database even if an earlier run left one; the "_r"
        // database that reloadedCounts fills is dropped so each reload starts clean.
        ASSERT_TRUE(server.recreateDatabase(database));
        ASSERT_TRUE(server.dropDatabase(database + QStringLiteral("_r")));
        auto c = platform::db::Connection::open(server.connectionString(database));
        // Two tables, so a dump that lost either one would show in one of the two counts
        // reloadedCounts returns.
        c->execute(QStringLiteral("create table Clienti (id counter primary key, Nome text(50), Note memo)"));
        c->execute(QStringLiteral("create table Vincite (id counter primary key, Importo currency)"));
        // Each of the 25 notes holds a semicolon, single and double quotes and a backslash: a dump
        // that escaped any of them wrongly would not reload to 25 rows.
        for (int i = 0; i < 25; ++i)
            c->execute(QStringLiteral("insert into Clienti (Nome, Note) values (?, ?)"),
                       {QStringLiteral("Cliente %1").arg(i), QStringLiteral("riga; con 'apici' e \\ \"virgolette\"")});
        // Only the row count of Vincite is checked after a reload, not the amount's stored form.
        c->execute(QStringLiteral("insert into Vincite (Importo) values (?)"), {QStringLiteral("1250.50")});
    }
    void TearDown() override
    {
        server.dropDatabase(database);
        server.dropDatabase(database + QStringLiteral("_r"));
        BackupTest::TearDown();
    }

    // Loads a dump into a new database with the mariadb client; the row counts.
    QList<int> reloadedCounts(const QString& dumpFile)
    {
        EXPECT_TRUE(server.recreateDatabase(database + QStringLiteral("_r")));
        QProcess client;
        // The dump goes in on standard input, and the client gets the same option file as the run,
        // so the password never appears among the arguments.
        client.setStandardInputFile(dumpFile);
        client.start(QStringLiteral("mariadb"),
                     {QStringLiteral("--defaults-extra-file=") + dump.optionsFile, QStringLiteral("--protocol=TCP"),
                      QStringLiteral("--host=") + server.host, QStringLiteral("--port=%1").arg(server.port),
                      QStringLiteral("--user=") + server.user, database + QStringLiteral("_r")});
        EXPECT_TRUE(client.waitForFinished(60000));
        // A non-zero exit prints the client's standard error, so a failed reload shows the
        // server's reason.
        EXPECT_EQ(client.exitCode(), 0) << client.readAllStandardError().toStdString();
        auto c = platform::db::Connection::open(server.connectionString(database + QStringLiteral("_r")));
        // Returns {rows of Clienti, rows of Vincite}; {25, 1} means every row came back.
        return {c->scalar(QStringLiteral("select count(*) from Clienti")).toInt(),
                c->scalar(QStringLiteral("select count(*) from Vincite")).toInt()};
    }

    QString database;
};

TEST_F(MariaDbBackupTest, EveryCompanyIntoTheDayArchive)
{
    // The demo installation already lists "Sala Giochi Demo"; this adds a second company on the
    // MariaDB server, so the day's archive is expected to hold two entries.
    addMariaDbCompany(QStringLiteral("Sala MariaDB"), database);
    EXPECT_TRUE(BackupRun(settings, dump, clock()).start());

    // The log runs: start, one begin/end pair per company in the list's order, then the end; with
    // no failure, no line comes between a pair.
    EXPECT_EQ(logTexts(), (QStringList{QStringLiteral(" Avvio Backup"),
                                       QStringLiteral(" Inizio backup \"Sala Giochi Demo\""),
                                       QStringLiteral(" Fine backup \"Sala Giochi Demo\""),
                                       QStringLiteral(" Inizio backup \"Sala MariaDB\""),
                                       QStringLiteral(" Fine backup \"Sala MariaDB\""), QStringLiteral(" Fine Backup")}));
    const QString zip = archive("2024-03-15");
    ASSERT_TRUE(QFileInfo(zip).isFile());
    // An Access company's entry is its file name plus ".zip"; a MariaDB company's is its database
    // name plus ".SQL".
    EXPECT_EQ(entries(zip), (QStringList{QStringLiteral("Demo.mdb.zip"), database + QStringLiteral(".SQL")}));
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("Backup/2024-03-15"))); // the working folder

    // The company file, zipped alone under its own name, is a sound database.
    ASSERT_TRUE(extract(zip, QStringLiteral("Demo.mdb.zip"), path(QStringLiteral("Demo.mdb.zip"))));
    // A company file is a zip inside the day's zip, and that inner zip holds only the file, under
    // its own name.
    EXPECT_EQ(entries(path(QStringLiteral("Demo.mdb.zip"))), QStringList{QStringLiteral("Demo.mdb")});
    ASSERT_TRUE(extract(path(QStringLiteral("Demo.mdb.zip")), QStringLiteral("Demo.mdb"), path(QStringLiteral("Demo.mdb"))));
    auto restored = hosttest::openAccess(path(QStringLiteral("Demo.mdb")));
    EXPECT_EQ(restored->scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    EXPECT_EQ(restored->scalar(QStringLiteral("select count(*) from operatori")).toInt(), 1);

    // The dump reloads with every row.
    ASSERT_TRUE(extract(zip, database + QStringLiteral(".SQL"), path(QStringLiteral("dump.sql"))));
    // The reload through the mariadb client must give back {25, 1}, every row of both tables.
    EXPECT_EQ(reloadedCounts(path(QStringLiteral("dump.sql"))), (QList<int>{25, 1}));
}

TEST_F(MariaDbBackupTest, CompaniesThatCannotBeBackedUpAreLoggedAndLeaveTheDayToDo)
{
    // The list is emptied, so only the rows added below are backed up, in this order.
    removeCompanies();
    // Port 1 of the test server's host, where the dump is expected to fail with mariadb-dump's own
    // message.
    addMariaDbCompany(QStringLiteral("Porta chiusa"), database, 1);
    // A database name holding a shell command: the run refuses the name, and /tmp/pwn, removed
    // before the start, must not exist after it.
    addMariaDbCompany(QStringLiteral("Comando"), QStringLiteral("x;touch /tmp/pwn"));
    // An Access path that leaves the database folder with "..", with AddPath true.
    addCompany(QStringLiteral("Fuori"), QStringLiteral("Driver={Microsoft Access Driver (*.mdb)};Dbq="),
               QStringLiteral("../Parametri/Brixola.mdb"), QStringLiteral(";Uid=Admin;Pwd=;"), true);
    // A database name that reads like a mariadb-dump option.
    addMariaDbCompany(QStringLiteral("Opzione"), QStringLiteral("--all-databases"));
    // A server name that reads like an option.
    addCompany(QStringLiteral("Server strano"), QStringLiteral("Driver={MySQL ODBC 5.1 Driver};Server=--help;Database="),
               database, QStringLiteral("; User=brx;Password=brx;Option=3;"));
    // A SQL Server company on port 1 of the local host; its failure line is the driver's text, so
    // the test only checks that it is not blank, then drops it before comparing.
    addCompany(QStringLiteral("Server SQL"), QStringLiteral("Provider=SqlOleDb;Data Source=127.0.0.1,1;Initial Catalog="),
               QStringLiteral("DittaSql"), QStringLiteral(";User id=sa;Password=x;Persist Security Info=true;"));
    addMariaDbCompany(QStringLiteral("Buona"), database);
    QFile::remove(QStringLiteral("/tmp/pwn"));
    start();

    // The server that cannot be reached says why in the driver's words.
    QStringList log = logTexts();
    const qsizetype sqlServer = log.indexOf(QStringLiteral(" Inizio backup \"Server SQL\""));
    ASSERT_GE(sqlServer, 0);
    ASSERT_EQ(log.value(sqlServer + 2), QStringLiteral(" Fine backup \"Server SQL\""));
    EXPECT_FALSE(log.at(sqlServer + 1).trimmed().isEmpty());
    log.removeAt(sqlServer + 1);
    // The closed port in mariadb-dump's own words, on the same line.
    const QString dumpFailed =
        QStringLiteral(" Salvataggio del database \"%1\" non riuscito: mariadb-dump è terminato con il codice 2").arg(database);
    const qsizetype closedPort = log.indexOf(QStringLiteral(" Inizio backup \"Porta chiusa\"")) + 1;
    ASSERT_TRUE(log.value(closedPort).startsWith(dumpFailed + QStringLiteral(": mariadb-dump: ")))
        << log.value(closedPort).toStdString();
    log[closedPort] = dumpFailed;
    const QString refused =
        QStringLiteral(" Nome del database o del server non valido: il backup dell'azienda non è eseguito");
    // Each refused row logs the same line between its begin and end; the summary names every
    // failed company once, in list order, and the last line names the partial archive and says the
    // day is done again at the next start.
    EXPECT_EQ(log,
              (QStringList{QStringLiteral(" Avvio Backup"), QStringLiteral(" Inizio backup \"Porta chiusa\""),
                           dumpFailed,
                           QStringLiteral(" Fine backup \"Porta chiusa\""), QStringLiteral(" Inizio backup \"Comando\""),
                           refused, QStringLiteral(" Fine backup \"Comando\""),
                           QStringLiteral(" Inizio backup \"Fuori\""), refused, QStringLiteral(" Fine backup \"Fuori\""),
                           QStringLiteral(" Inizio backup \"Opzione\""), refused,
                           QStringLiteral(" Fine backup \"Opzione\""), QStringLiteral(" Inizio backup \"Server strano\""),
                           refused, QStringLiteral(" Fine backup \"Server strano\""),
                           QStringLiteral(" Inizio backup \"Server SQL\""), QStringLiteral(" Fine backup \"Server SQL\""),
                           QStringLiteral(" Inizio backup \"Buona\""), QStringLiteral(" Fine backup \"Buona\""),
                           QStringLiteral(" Backup non riuscito per le aziende \"Porta chiusa\", \"Comando\", "
                                          "\"Fuori\", \"Opzione\", \"Server strano\", \"Server SQL\""),
                           QStringLiteral(" Backup del 15/03/2024 NON completato: le aziende copiate sono "
                                          "nell'archivio parziale \"2024-03-15-parziale.zip\", sarà rifatto al "
                                          "prossimo avvio")}));
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/tmp/pwn")));
    EXPECT_FALSE(QFileInfo::exists(archive("2024-03-15")));
    // The partial archive, named "2024-03-15-parziale.zip" in the log, holds only Buona's dump,
    // the one company copied.
    const QString partial = torbackup::partialArchiveOf(archive("2024-03-15"));
    EXPECT_EQ(entries(partial), QStringList{database + QStringLiteral(".SQL")});

    // Once the rows are mended, the next start makes the day, the good dump in
    // it, and the partial archive goes.
    openSuite()->execute(QStringLiteral("delete from aziende where NomeEsteso <> ?"), {QStringLiteral("Buona")});
    start();
    EXPECT_EQ(entries(archive("2024-03-15")), QStringList{database + QStringLiteral(".SQL")});
    EXPECT_FALSE(QFileInfo::exists(partial));
}

// Two companies of one database name on two servers would be one file; one
// database named as "localhost" and as "127.0.0.1" is one company's twice.
TEST_F(MariaDbBackupTest, TwoCompaniesNeverShareAnEntry)
{
    removeCompanies();
    addMariaDbCompany(QStringLiteral("Prima"), database);
    const QString user = QStringLiteral("; User=%1;Password=%2;Option=3;").arg(server.user, server.password);
    // Seconda reaches the same server through the other spelling of the local host; the expected
    // log shows it beginning and ending with no line between, and it is not among the failed
    // companies.
    addCompany(QStringLiteral("Seconda"),
               QStringLiteral("Driver={MySQL ODBC 5.1 Driver};Server=%1;Port=%2;Database=")
                   .arg(server.host == u"localhost" ? QStringLiteral("127.0.0.1") : QStringLiteral("localhost"))
                   .arg(server.port),
               database, user);
    // Altro server has the same database name on another port; its dump would take the same entry
    // name, so it is refused and the day stays partial.
    addCompany(QStringLiteral("Altro server"),
               QStringLiteral("Driver={MySQL ODBC 5.1 Driver};Server=%1;Port=1;Database=").arg(server.host), database,
               user);
    start();
    const QStringList log = logTexts();
    ASSERT_GE(log.size(), 8);
    EXPECT_EQ(log.at(3), QStringLiteral(" Inizio backup \"Seconda\""));
    EXPECT_EQ(log.at(4), QStringLiteral(" Fine backup \"Seconda\""));
    EXPECT_EQ(log.at(6), QStringLiteral(" Il nome \"%1.SQL\" nell'archivio è già quello di un'altra azienda: il backup "
                                        "dell'azienda non è eseguito")
                             .arg(database));
    EXPECT_EQ(log.at(8), QStringLiteral(" Backup non riuscito per le aziende \"Altro server\""));
    EXPECT_FALSE(QFileInfo::exists(archive("2024-03-15")));
    // Only one .SQL entry for the shared name is in the partial archive.
    EXPECT_EQ(entries(torbackup::partialArchiveOf(archive("2024-03-15"))), QStringList{database + QStringLiteral(".SQL")});
}

// The texts the suite's connection opens as MySQL are MySQL companies here too;
// one the program cannot tell is no backup of the day.
struct DriverText {
    const char* name;
    const char* connessione; // the server, port and database follow
    // True when the run should recognise the text as MySQL and dump it; false when the day should
    // be left incomplete.
    bool copied;
};

// Gives gtest a readable name for the parameter in failure messages.
void PrintTo(const DriverText& c, std::ostream* os) { *os << c.name; }

class DriverTextTest : public MariaDbBackupTest, public ::testing::WithParamInterface<DriverText> {};

TEST_P(DriverTextTest, IsCopiedOrTheDayIsIncompleteWithItsLine)
{
    removeCompanies();
    // The connection text is the case's driver part followed by server, port and database; user
    // and password use the Uid/Pwd keys, unlike addMariaDbCompany's User/Password.
    addCompany(QStringLiteral("Ditta"),
               QString::fromUtf8(GetParam().connessione) + QStringLiteral("Server=%1;Port=%2;Database=")
                                                               .arg(server.host)
                                                               .arg(server.port),
               database, QStringLiteral(";Uid=%1;Pwd=%2;").arg(server.user, server.password));
    BackupRun run(settings, dump, clock());
    // start returns true only when the day's whole archive was written.
    const bool whole = run.start();
    const QStringList log = logTexts();
    SCOPED_TRACE(log.join(u'\n').toStdString());
    EXPECT_EQ(whole, GetParam().copied);
    if (GetParam().copied) {
        EXPECT_EQ(entries(archive("2024-03-15")), QStringList{database + QStringLiteral(".SQL")});
        ASSERT_TRUE(extract(archive("2024-03-15"), database + QStringLiteral(".SQL"), path(QStringLiteral("dump.sql"))));
        EXPECT_EQ(reloadedCounts(path(QStringLiteral("dump.sql"))), (QList<int>{25, 1}));
        return;
    }
    EXPECT_FALSE(QFileInfo::exists(archive("2024-03-15")));
    // An unrecognised driver gives six lines: start, begin, the unrecognised-text line, end, the
    // failed-companies line and the summary.
    ASSERT_EQ(log.size(), 6);
    EXPECT_EQ(log.at(2), QStringLiteral(" Stringa di connessione non riconosciuta: il provider o il driver non indica "
                                        "né Access, né SQL Server, né MySQL."));
    EXPECT_EQ(log.at(4), QStringLiteral(" Backup non riuscito per le aziende \"Ditta\""));
    // Nothing copied means no partial archive; failure() is the summary without the leading blank
    // the log's text has.
    EXPECT_EQ(run.failure(), QStringLiteral("Backup del 15/03/2024 NON completato: nessun archivio scritto, sarà "
                                            "rifatto al prossimo avvio"));
}

// Recognition takes Driver= or Provider= text in any case, e.g. the lower-case unicode driver;
// "Host=mysql" elsewhere in the text does not count.
INSTANTIATE_TEST_SUITE_P(
    Drivers, DriverTextTest,
    ::testing::Values(DriverText{"OdbcFiveOne", "Driver={MySQL ODBC 5.1 Driver};", true},
                      DriverText{"MySqlAlone", "Driver={MySQL};", true},
                      DriverText{"OleDbProvider", "Provider=MySQLProv;", true},
                      DriverText{"ConnectorOdbc", "Driver={MySQL Connector/ODBC};", true},
                      DriverText{"UnicodeLowerCase", "DRIVER={mysql odbc 8.0 unicode driver};", true},
                      DriverText{"Unknown", "Driver={Oracle in OraClient};", false},
                      // A server named like an engine does not make one.
                      DriverText{"OnlyTheServerSaysMySql", "Driver={PostgreSQL};Host=mysql;", false}),
    [](const ::testing::TestParamInfo<DriverText>& p) { return std::string(p.param.name); });

TEST_F(MariaDbBackupTest, AnOptionFileOthersCanReadIsNotUsed)
{
    removeCompanies();
    addMariaDbCompany(QStringLiteral("Buona"), database);
    // Read permission for others is added to the option file; the run then does not use it, and
    // the third log line tells why.
    QFile::setPermissions(dump.optionsFile, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
    start();
    EXPECT_TRUE(logTexts().value(2).startsWith(QStringLiteral(" Il file delle opzioni di MariaDB"))) << logTexts().value(2).toStdString();
}

TEST(DumpArguments, OptionFileFirstThenServerUserAndResult)
{
    const torbackup::BackupSettings settings;
    const torbackup::DumpSettings dump{QStringLiteral("root"), QStringLiteral("/etc/brixola/dump.cnf")};
    const torbackup::BackupLog log(settings, [] { return QDateTime(); });
    // The last argument is the working folder; the result file is that folder + "/" + database +
    // ".SQL".
    const torbackup::CompanyBackup backup(settings, dump, log, QStringLiteral("/srv/Backup/2024-03-15"));
    // The option file comes first, where mariadb tools read --defaults-extra-file, then TCP, host,
    // port, user, --single-transaction, the result file, and the database name last.
    EXPECT_EQ(backup.dumpArguments(QStringLiteral("db.lan"), 3307, QStringLiteral("ditta")),
              (QStringList{QStringLiteral("--defaults-extra-file=/etc/brixola/dump.cnf"), QStringLiteral("--protocol=TCP"),
                           QStringLiteral("--host=db.lan"), QStringLiteral("--port=3307"), QStringLiteral("--user=root"),
                           QStringLiteral("--single-transaction"),
                           QStringLiteral("--result-file=/srv/Backup/2024-03-15/ditta.SQL"), QStringLiteral("ditta")}));
    const torbackup::DumpSettings noFile{QStringLiteral("root"), {}};
    const torbackup::CompanyBackup bare(settings, noFile, log, QStringLiteral("/w"));
    // With no option file, no host and port 0, those arguments are left out rather than written
    // empty; --protocol=TCP stays, giving five arguments.
    EXPECT_EQ(bare.dumpArguments({}, 0, QStringLiteral("d")),
              (QStringList{QStringLiteral("--protocol=TCP"), QStringLiteral("--user=root"),
                           QStringLiteral("--single-transaction"), QStringLiteral("--result-file=/w/d.SQL"),
                           QStringLiteral("d")}));
}

struct StatementCase {
    const char* database;
    const char* pathSQL;
    const char* statement;
};

void PrintTo(const StatementCase& c, std::ostream* os) { *os << c.database; }

class SqlServerStatementTest : public ::testing::TestWithParam<StatementCase> {};

TEST_P(SqlServerStatementTest, BackupText)
{
    EXPECT_EQ(torbackup::sqlServerBackupStatement(QString::fromUtf8(GetParam().database),
                                                  QString::fromUtf8(GetParam().pathSQL)),
              QString::fromUtf8(GetParam().statement));
}

// A single quote in the path is doubled inside the literal (o'neil becomes o''neil); the disk file
// is pathSQL + name + ".bak". Names with ';', a blank, brackets, or no name give an empty
// statement.
INSTANTIATE_TEST_SUITE_P(
    Names, SqlServerStatementTest,
    ::testing::Values(
        StatementCase{"Ditta_1", "D:\\SqlBackup\\", "BACKUP DATABASE Ditta_1 TO DISK = 'D:\\SqlBackup\\Ditta_1.bak' WITH NOSKIP,INIT "},
        StatementCase{"Sala", "/srv/o'neil/", "BACKUP DATABASE Sala TO DISK = '/srv/o''neil/Sala.bak' WITH NOSKIP,INIT "},
        StatementCase{"x;drop", "/srv/", ""}, StatementCase{"a b", "/srv/", ""}, StatementCase{"[x]", "/srv/", ""},
        StatementCase{"", "/srv/", ""}));

// ------------------------------------------------------------- the day rules

class BackupDayTest : public BackupTest {
protected:
    // An empty array for a file that cannot be opened, so a missing archive fails the isEmpty
    // check below.
    QByteArray bytes(const QString& file) const
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

TEST_F(BackupDayTest, ASecondStartThatDayChangesNothing)
{
    start();
    const QString zip = archive("2024-03-15");
    const QByteArray first = bytes(zip);
    ASSERT_FALSE(first.isEmpty());
    const QDateTime written = QFileInfo(zip).lastModified();
    const QString logFile = torbackup::BackupLog(settings, clock()).fileName();
    const QByteArray log = bytes(logFile);

    // Ten minutes later on the same day: the archive's bytes, its modified time and the log must
    // all be unchanged, so the second start writes nothing, not even a log line.
    now = now.addSecs(600);
    start();
    EXPECT_EQ(bytes(zip), first);
    EXPECT_EQ(QFileInfo(zip).lastModified(), written);
    EXPECT_EQ(bytes(logFile), log);
}

TEST_F(BackupDayTest, BeforeTheHourYesterdaysArchiveIsMadeUp)
{
    // An hour of 25 is never reached, so at 21:00 it is still before the hour and the due day is
    // the one before, 2024-03-14.
    settings.oraInizio = QStringLiteral("25");
    start();
    EXPECT_TRUE(QFileInfo(archive("2024-03-14")).isFile());
    EXPECT_FALSE(QFileInfo::exists(archive("2024-03-15")));
    EXPECT_EQ(entries(archive("2024-03-14")), QStringList{QStringLiteral("Demo.mdb.zip")});
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("Backup/2024-03-15")));

    // Yesterday's is there: nothing more to do before the hour.
    const QStringList log = logTexts();
    // A second start before the hour, with yesterday's archive present, adds no log line.
    start();
    EXPECT_EQ(logTexts(), log);
}

TEST_F(BackupDayTest, TheHourIsAWholeNumberHalvesToEven)
{
    settings.oraInizio = QStringLiteral("21.5"); // 22: at 21:00 it is still early
    // dueDate is asked without starting a run, with the clock at 21:00 on the 15th.
    EXPECT_EQ(BackupRun(settings, dump, clock()).dueDate(), QDate(2024, 3, 14));
    settings.oraInizio = QStringLiteral("20.5"); // 20
    EXPECT_EQ(BackupRun(settings, dump, clock()).dueDate(), QDate(2024, 3, 15));
    // As the hall's Italian workstations write them.
    settings.oraInizio = QStringLiteral("21,5");
    EXPECT_EQ(BackupRun(settings, dump, clock()).dueDate(), QDate(2024, 3, 14));
    settings.oraInizio = QStringLiteral("20,5");
    EXPECT_EQ(BackupRun(settings, dump, clock()).dueDate(), QDate(2024, 3, 15));
}

TEST_F(BackupDayTest, TheOldestArchiveGoesBeyondNumBackup)
{
    // Five earlier whole archives, made in mixed order; after today's only five stay, and the 10th
    // goes, oldest by its date though made second.
    for (const char* date : {"2024-03-12", "2024-03-10", "2024-03-14", "2024-03-11", "2024-03-13"})
        makeWholeArchive(archive(date));
    start();
    QStringList left = QDir(folder + QStringLiteral("Backup")).entryList({QStringLiteral("*.zip")}, QDir::Files);
    left.sort();
    EXPECT_EQ(left, (QStringList{QStringLiteral("2024-03-11.zip"), QStringLiteral("2024-03-12.zip"),
                                 QStringLiteral("2024-03-13.zip"), QStringLiteral("2024-03-14.zip"),
                                 QStringLiteral("2024-03-15.zip")}));
}

// ------------------------------------------------ rows that name no company file

struct HostileRow {
    const char* name;
    const char* database; // "%A" stands for the test's folder outside the installation
    // QVariant() leaves the AddPath column null.
    QVariant addPath;
    // The text expected in the failure's line; the default is the line for an invalid database or
    // server name.
    const char* logged = "Nome del database o del server non valido"; // what its failure's line holds
};

void PrintTo(const HostileRow& c, std::ostream* os) { *os << c.name; }

class HostileRowTest : public BackupDayTest, public ::testing::WithParamInterface<HostileRow> {};

// Only a checked copy of a database that lies in the database folder, under no
// other name, is archived; the original is never zipped in its place. A company
// that cannot be backed up leaves the day to do: no archive is written.
TEST_P(HostileRowTest, IsLoggedAndNothingOfItIsArchived)
{
    removeCompanies();
    // A file that is no database, for NotADatabase.
    writeFile(QStringLiteral("sala/database/Rotta.mdb"), "not a database, but still the data");
    // A folder with a database's extension, for AFolder.
    QDir().mkpath(folder + QStringLiteral("database/cartella.mdb"));
    hosttest::copyFile(folder + QStringLiteral("database/Demo.mdb"), path(QStringLiteral("altrove/Buona.mdb")));
    // A symbolic link in the database folder to a copy outside the installation, for
    // ALinkToOutside.
    QFile::link(path(QStringLiteral("altrove/Buona.mdb")), folder + QStringLiteral("database/Link.mdb"));
    // A hard link to the suite's own database, so Brixola.mdb in the database folder has a second
    // name, for AHardLinkToTheSuiteDatabase.
    ASSERT_EQ(::link(QFile::encodeName(folder + QStringLiteral("Parametri/Brixola.mdb")).constData(),
                     QFile::encodeName(folder + QStringLiteral("database/Brixola.mdb")).constData()),
              0);
    QString database = QString::fromUtf8(GetParam().database);
    // %A becomes the absolute path of "altrove" beside the installation, e.g. "%A/Buona.mdb" names
    // the copy made above.
    database.replace(QStringLiteral("%A"), path(QStringLiteral("altrove")));
    const QString access = QStringLiteral("Driver={Microsoft Access Driver (*.mdb)};Dbq=");
    addCompany(QStringLiteral("Ostile"), access, database, QStringLiteral(";Uid=Admin;Pwd=;"), GetParam().addPath);
    // A sound company after the hostile one, so each case ends with a partial archive holding Demo
    // rather than no archive.
    addCompany(QStringLiteral("Demo"), access, QStringLiteral("Demo.mdb"), QStringLiteral(";Uid=Admin;Pwd=;"), true);
    start();

    const QStringList log = logTexts();
    // Eight lines: start, the hostile row's begin, failure and end, Demo's begin and end, the
    // failed-companies line and the summary.
    ASSERT_EQ(log.size(), 8) << log.join(u'|').toStdString();
    EXPECT_EQ(log.at(1), QStringLiteral(" Inizio backup \"Ostile\""));
    EXPECT_TRUE(log.at(2).contains(QString::fromUtf8(GetParam().logged))) << log.at(2).toStdString();
    EXPECT_EQ(log.at(3), QStringLiteral(" Fine backup \"Ostile\""));
    EXPECT_EQ(log.at(6), QStringLiteral(" Backup non riuscito per le aziende \"Ostile\""));
    EXPECT_FALSE(QFileInfo::exists(archive("2024-03-15")));
    // Only the good company is kept, apart from the day's archive.
    const QString partial = torbackup::partialArchiveOf(archive("2024-03-15"));
    // Only the partial archive bears the day's prefix: no whole archive and no folder named for
    // the day.
    EXPECT_EQ(QDir(folder + QStringLiteral("Backup")).entryList({QStringLiteral("2024-03-15*")}),
              QStringList{QFileInfo(partial).fileName()});
    EXPECT_EQ(entries(partial), QStringList{QStringLiteral("Demo.mdb.zip")});
}

// The rows name the database folder itself by "." or by a path, files outside it by absolute path
// or dots, a folder, a non-database, links, a missing file and no file; only the last four log
// their own reason.
INSTANTIATE_TEST_SUITE_P(
    Rows, HostileRowTest,
    ::testing::Values(HostileRow{"DotInTheDatabaseFolder", ".", true}, HostileRow{"DotAsAPath", ".", false},
                      HostileRow{"DatabaseFolderByPath", "%A/../sala/database", false},
                      HostileRow{"AFileOutside", "/etc/passwd", false},
                      HostileRow{"ADatabaseOutside", "%A/Buona.mdb", QVariant()},
                      HostileRow{"OutByDots", "..\\Parametri\\Brixola.mdb", true},
                      HostileRow{"AFolder", "cartella.mdb", true}, HostileRow{"NotADatabase", "Rotta.mdb", true, "Rotta.mdb' non è un database valido"},
                      HostileRow{"ALinkToOutside", "Link.mdb", true}, HostileRow{"Missing", "Nessuna.mdb", true, "Nessuna.mdb\" non esiste"},
                      HostileRow{"AHardLinkToTheSuiteDatabase", "Brixola.mdb", true,
                                 "Brixola.mdb\" ha altri 1 nomi (collegamenti fisici)"},
                      HostileRow{"NoFileNamed", "", true, "non indica il file del database"}),
    [](const ::testing::TestParamInfo<HostileRow>& p) { return std::string(p.param.name); });

TEST_F(BackupDayTest, ACompanyInASubfolderKeepsItsFolderInItsEntry)
{
    removeCompanies();
    QDir().mkpath(folder + QStringLiteral("database/Sub"));
    hosttest::copyFile(folder + QStringLiteral("database/Demo.mdb"), folder + QStringLiteral("database/Sub/Ditta.mdb"));
    // The row writes "sub\\Ditta.mdb" with a backslash and lower case, while the folder on disk is
    // "Sub"; the expected entry keeps the name on disk.
    addCompany(QStringLiteral("Sotto"), QStringLiteral("Driver={Microsoft Access Driver (*.mdb)};Dbq="),
               QStringLiteral("sub\\Ditta.mdb"), QStringLiteral(";Uid=Admin;Pwd=;"), true);
    start();

    EXPECT_EQ(logTexts(), (QStringList{QStringLiteral(" Avvio Backup"), QStringLiteral(" Inizio backup \"Sotto\""),
                                       QStringLiteral(" Fine backup \"Sotto\""), QStringLiteral(" Fine Backup")}));
    const QString zip = archive("2024-03-15");
    // The archive holds the folder's entry and the company's zip below it; the inner zip holds
    // only the file's name.
    ASSERT_EQ(entries(zip), (QStringList{QStringLiteral("Sub/"), QStringLiteral("Sub/Ditta.mdb.zip")}));
    ASSERT_TRUE(extract(zip, QStringLiteral("Sub/Ditta.mdb.zip"), path(QStringLiteral("Ditta.mdb.zip"))));
    EXPECT_EQ(entries(path(QStringLiteral("Ditta.mdb.zip"))), QStringList{QStringLiteral("Ditta.mdb")});
}

// Two companies whose files have one name in two folders: each in its own
// entry, each restoring to its own database.
TEST_F(BackupDayTest, TwoSameNamedCompaniesGiveTwoEntries)
{
    QDir().mkpath(folder + QStringLiteral("database/sub"));
    hosttest::copyFile(folder + QStringLiteral("database/Demo.mdb"), folder + QStringLiteral("database/sub/Demo.mdb"));
    // Emptying operatori in the second copy tells the two apart after restoring: 1 operator for
    // the root Demo, 0 for sub's.
    hosttest::openAccess(folder + QStringLiteral("database/sub/Demo.mdb"))
        ->execute(QStringLiteral("delete from operatori"));
    addCompany(QStringLiteral("Sala Due"), QStringLiteral("Driver={Microsoft Access Driver (*.mdb)};Dbq="),
               QStringLiteral("sub\\Demo.mdb"), QStringLiteral(";Uid=Admin;Pwd=;"), true);
    start();

    const QString zip = archive("2024-03-15");
    ASSERT_EQ(entries(zip),
              (QStringList{QStringLiteral("Demo.mdb.zip"), QStringLiteral("sub/"), QStringLiteral("sub/Demo.mdb.zip")}));
    QList<int> operators;
    for (const QString& entry : {QStringLiteral("Demo.mdb.zip"), QStringLiteral("sub/Demo.mdb.zip")}) {
        // Each entry is restored into its own folder, so the two Demo.mdb files never overwrite
        // each other.
        QDir().mkpath(path(QStringLiteral("restored/") + entry));
        const QString inner = path(QStringLiteral("restored/") + entry + QStringLiteral("/Demo.mdb.zip"));
        const QString restored = path(QStringLiteral("restored/") + entry + QStringLiteral("/Demo.mdb"));
        ASSERT_TRUE(extract(zip, entry, inner));
        ASSERT_TRUE(extract(inner, QStringLiteral("Demo.mdb"), restored));
        operators << hosttest::openAccess(restored)->scalar(QStringLiteral("select count(*) from operatori")).toInt();
    }
    EXPECT_EQ(operators, (QList<int>{1, 0}));
}

TEST_F(BackupDayTest, ACompanyNameWithLineBreaksWritesOneLogLine)
{
    removeCompanies();
    // A name with CRLF, a forged stamp and "Fine Backup", then \n; the expected text shows each \r
    // and \n becoming one blank, so "Sala\r\n" gives "Sala" and two blanks.
    addCompany(QStringLiteral("Sala\r\n14/12/2026 10:00:00 Fine Backup\nX"),
               QStringLiteral("Driver={Microsoft Access Driver (*.mdb)};Dbq="), QStringLiteral("Demo.mdb"),
               QStringLiteral(";Uid=Admin;Pwd=;"), true);
    start();
    EXPECT_EQ(logTexts(), (QStringList{QStringLiteral(" Avvio Backup"),
                                       QStringLiteral(" Inizio backup \"Sala  14/12/2026 10:00:00 Fine Backup X\""),
                                       QStringLiteral(" Fine backup \"Sala  14/12/2026 10:00:00 Fine Backup X\""),
                                       QStringLiteral(" Fine Backup")}));
}

// A run stopped half way left its archive under the temporary name: the next
// start removes it, says so and makes the day's archive.
TEST_F(BackupDayTest, AnUnfinishedArchiveIsRemovedAndTheDayDoneAgain)
{
    // The name of the unfinished archive, checked gone after the run.
    const QString partial = torbackup::BackupRun::partialOf(archive("2024-03-15"));
    // A zip signature then junk: what a run stopped halfway leaves.
    writeFile(QStringLiteral("sala/Backup/2024-03-15.zip.part"), "PK\x03\x04 half");
    // A folder named for the day with an entry from a stopped run; the entries check below shows
    // the new archive does not take it in.
    writeFile(QStringLiteral("sala/Backup/2024-03-15/Vecchia.mdb.zip"), "a stopped run's entry");
    start();

    const QStringList log = logTexts();
    ASSERT_GE(log.size(), 2);
    EXPECT_EQ(log.at(1), QStringLiteral(" Eliminato l'archivio incompleto \"2024-03-15.zip.part\" di un backup "
                                        "interrotto: il backup di quel giorno viene rifatto"));
    EXPECT_FALSE(QFileInfo::exists(partial));
    EXPECT_EQ(entries(archive("2024-03-15")), QStringList{QStringLiteral("Demo.mdb.zip")});
    updater::ccZip zip;
    zip.Init(archive("2024-03-15"));
    // The program's own zip reader also tests the finished archive; its info is shown on failure.
    EXPECT_EQ(zip.Test(), 0) << zip.GetZipInfo().toStdString();
}

// A start that copies fewer of the day's companies than an earlier one did
// leaves the earlier partial archive as it is; one that copies at least as many
// writes it anew.
TEST_F(BackupDayTest, APartialArchiveIsReplacedOnlyByOneHoldingItsCompanies)
{
    const QString access = QStringLiteral("Driver={Microsoft Access Driver (*.mdb)};Dbq=");
    // Due and Tre, copies of the demo file, as two more companies.
    for (const char* name : {"Due", "Tre"}) {
        const QString file = QLatin1String(name) + QStringLiteral(".mdb");
        hosttest::copyFile(folder + QStringLiteral("database/Demo.mdb"), folder + QStringLiteral("database/") + file);
        addCompany(QLatin1String(name), access, file, QStringLiteral(";Uid=Admin;Pwd=;"), true);
    }
    // hide moves a company file out beside the test so that its company fails; bringBack puts it
    // back.
    const auto hide = [&](const char* name) {
        const QString file = folder + QStringLiteral("database/") + QLatin1String(name);
        ASSERT_TRUE(QFile::rename(file, path(QLatin1String(name))));
    };
    const auto bringBack = [&](const char* name) {
        const QString file = folder + QStringLiteral("database/") + QLatin1String(name);
        ASSERT_TRUE(QFile::rename(path(QLatin1String(name)), file));
    };
    const QString partial = torbackup::partialArchiveOf(archive("2024-03-15"));

    // With Demo hidden, the first start copies Due and Tre only.
    hide("Demo.mdb");
    start();
    EXPECT_EQ(entries(partial), (QStringList{QStringLiteral("Due.mdb.zip"), QStringLiteral("Tre.mdb.zip")}));

    // Demo is back, Tre is gone: the new copy would lose Tre.
    bringBack("Demo.mdb");
    hide("Tre.mdb");
    start();
    const QStringList log = logTexts();
    ASSERT_GE(log.size(), 2);
    // The second-to-last line says the earlier partial archive stays and names the entry the new
    // one would not have.
    EXPECT_EQ(log.at(log.size() - 2), QStringLiteral(" L'archivio parziale \"2024-03-15-parziale.zip\" resta com'è: "
                                                     "quello nuovo non avrebbe \"Tre.mdb.zip\""));
    EXPECT_EQ(entries(partial), (QStringList{QStringLiteral("Due.mdb.zip"), QStringLiteral("Tre.mdb.zip")}));

    // Tre is back, a new company cannot be copied: the new copy holds more, and
    // takes the earlier one's place.
    bringBack("Tre.mdb");
    // Quattro has no file, so the day stays partial, but the new copy holds Demo, Due and Tre,
    // every entry of the earlier one, and replaces it.
    addCompany(QStringLiteral("Quattro"), access, QStringLiteral("Quattro.mdb"), QStringLiteral(";Uid=Admin;Pwd=;"),
               true);
    start();
    EXPECT_EQ(entries(partial), (QStringList{QStringLiteral("Demo.mdb.zip"), QStringLiteral("Due.mdb.zip"),
                                             QStringLiteral("Tre.mdb.zip")}));
    EXPECT_FALSE(QFileInfo::exists(archive("2024-03-15")));
}

// What the run makes and leaves (the backup folder it creates, the archive, the
// log) carries the installation's rule; what it makes for a while (the zips of
// the working folder, a dump) is its owner's alone.
TEST_F(MariaDbBackupTest, TheFilesOfARunAreReadableByTheOwnerAndTheHallsGroupAlone)
{
    // The Backup folder is removed, so the run creates it and the created folder's mode can be
    // checked.
    QDir(folder + QStringLiteral("Backup")).removeRecursively();
    addMariaDbCompany(QStringLiteral("Sala MariaDB"), database);
    // Looks at the working folder while the dump runs, and at the dump after it.
    const QString probe = path(QStringLiteral("probe.txt"));
    // A script named mariadb-dump, put first on PATH: from the working folder's data folder it
    // writes the modes of that folder's parent and its files to probe.txt, runs
    // /usr/bin/mariadb-dump, then writes the dump's mode and passes on its exit code.
    writeFile(QStringLiteral("bin/mariadb-dump"),
              QStringLiteral("#!/bin/sh\n"
                             "cd %1Backup/TorBackup-lavoro-*/dati || exit 9\n"
                             "stat -c '%a %n' .. * >> %2\n"
                             "/usr/bin/mariadb-dump \"$@\"; rc=$?\n"
                             "stat -c '%a %n' *.SQL >> %2\n"
                             "exit $rc\n")
                  .arg(folder, probe)
                  .toUtf8());
    QFile::setPermissions(path(QStringLiteral("bin/mariadb-dump")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    {
        // ScopedEnv puts the old PATH back when the block ends.
        const ScopedEnv searchPath("PATH", path(QStringLiteral("bin")) + u':' + qEnvironmentVariable("PATH"));
        start();
    }
    ASSERT_TRUE(QFileInfo(archive("2024-03-15")).isFile());

    // The installation's data access gives the modes the kept files and folders must have; the
    // working folder and its files are expected 700 and 600.
    const platform::paths::DataAccess access = platform::paths::dataAccessOf(folder);
    EXPECT_EQ(modeOf(archive("2024-03-15")), access.fileMode());
    EXPECT_EQ(modeOf(folder + QStringLiteral("Backup")), access.folderMode());
    EXPECT_EQ(modeOf(folder + QStringLiteral("Backup/log")), access.folderMode());
    EXPECT_EQ(modeOf(torbackup::BackupLog(settings, clock()).fileName()), access.fileMode());
    QFile seen(probe);
    ASSERT_TRUE(seen.open(QIODevice::ReadOnly));
    // Demo.mdb.zip is already in the data folder when the dump starts, so the Access company is
    // zipped before the MariaDB one is dumped.
    EXPECT_EQ(QString::fromUtf8(seen.readAll()).split(u'\n', Qt::SkipEmptyParts),
              (QStringList{QStringLiteral("700 .."), QStringLiteral("600 Demo.mdb.zip"),
                           QStringLiteral("600 ") + database + QStringLiteral(".SQL")}));
}

TEST_F(BackupDayTest, AnEmptyCompanyListLeavesAnArchiveWithoutEntries)
{
    removeCompanies();
    start();
    // With no companies the day is whole: two log lines and an archive with no entries that still
    // tests sound.
    EXPECT_EQ(logTexts(), (QStringList{QStringLiteral(" Avvio Backup"), QStringLiteral(" Fine Backup")}));
    EXPECT_TRUE(QFileInfo(archive("2024-03-15")).isFile());
    updater::ccZip zip;
    zip.Init(archive("2024-03-15"));
    EXPECT_EQ(zip.Test(), 0) << zip.GetZipInfo().toStdString();
    EXPECT_EQ(zip.Count(), 0);
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("Backup/2024-03-15")));
    const QStringList log = logTexts();
    start(); // later starts that day do nothing
    EXPECT_EQ(logTexts(), log);
}

TEST_F(BackupDayTest, AnUnreadableCompanyListIsLoggedAndTriedAgainLater)
{
    // Without the suite database the company list cannot be read: three lines, the second giving
    // the reason, and no archive or folder named for the day.
    QFile::remove(folder + QStringLiteral("Parametri/Brixola.mdb"));
    start();
    const QStringList log = logTexts();
    ASSERT_EQ(log.size(), 3);
    EXPECT_TRUE(log.at(1).startsWith(QStringLiteral(" Impossibile trovare il file"))) << log.at(1).toStdString();
    EXPECT_FALSE(QFileInfo::exists(archive("2024-03-15")));
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("Backup/2024-03-15")));
}

TEST_F(BackupDayTest, ABackupFolderThatCannotBeMadeEndsTheRun)
{
    // A backup folder whose parents do not exist either; the second line names it with the
    // system's reason, and the run ends with no archive.
    settings.pathBackup = folder + QStringLiteral("nessuna/cartella/");
    start();
    QStringList log = logTexts();
    ASSERT_EQ(log.size(), 3);
    // With the system's reason.
    const QString missing = QStringLiteral(" ERRORE, IMPOSSIBILE TROVARE LA CARTELLA RISERVATA AL BACKUP \"%1\": ")
                                .arg(settings.pathBackup);
    EXPECT_TRUE(log.at(1).startsWith(missing) && log.at(1).size() > missing.size()) << log.at(1).toStdString();
    log.removeAt(1);
    EXPECT_EQ(log, (QStringList{QStringLiteral(" Avvio Backup"),
                                QStringLiteral(" Backup del 15/03/2024 NON completato: nessun archivio scritto, "
                                               "sarà rifatto al prossimo avvio")}));
}

// The updater was killed halfway: its run row stays and nobody holds its run. The
// log says so once per run and the companies are backed up all the same; while an
// updater runs, its row is no news.
TEST_F(BackupDayTest, AnUpdateThatStoppedHalfwayIsLoggedAndTheBackupGoesOn)
{
    // An updater run row dated the day before, with its step text; the first start happens while
    // the update lock is held, the second with nobody holding it.
    platform::systemdb::openSystemConnection(folder)->execute(
        QStringLiteral("insert into Tidewell (idData, Orario, descrizione) values (?, ?, ?)"),
        {QDate(2024, 3, 14), QStringLiteral("22:40"), QStringLiteral("Installazione degli aggiornamenti in corso")});
    {
        // While the lock is held the row is an update running, so the log goes straight from the
        // start to the first company.
        const auto running = platform::systemdb::UpdateRunLock::hold(folder);
        start();
    }
    EXPECT_EQ(logTexts().value(1), QStringLiteral(" Inizio backup \"Sala Giochi Demo\""));
    // Archive and log are removed, so the next start that same day runs again and writes a fresh
    // log.
    QFile::remove(archive("2024-03-15"));
    QFile::remove(torbackup::BackupLog(settings, clock()).fileName());

    start();
    const QStringList log = logTexts();
    ASSERT_GE(log.size(), 3);
    EXPECT_EQ(log.at(0), QStringLiteral(" Avvio Backup"));
    // With no holder, the row means an update that stopped: its date, time and step go into the
    // warning, which comes before the companies and does not stop them.
    EXPECT_EQ(log.at(1),
              QStringLiteral(" Attenzione!! L'aggiornamento del programma lanciato in data 14/03/2024 alle ore 22:40 si è "
                             "interrotto prima della fine (Installazione degli aggiornamenti in corso). Alcuni file "
                             "possono essere ancora quelli della versione precedente: eseguire di nuovo "
                             "l'aggiornamento."));
    EXPECT_EQ(log.at(2), QStringLiteral(" Inizio backup \"Sala Giochi Demo\""));
    EXPECT_EQ(entries(archive("2024-03-15")), QStringList{QStringLiteral("Demo.mdb.zip")});
}

TEST_F(BackupDayTest, NoLogWhenItIsOff)
{
    // "0" turns the log off: the archive is still written, but no log folder is made.
    settings.log = QStringLiteral("0");
    start();
    EXPECT_TRUE(QFileInfo(archive("2024-03-15")).isFile());
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("Backup/log")));
}

// ------------------------------------------- control characters in the log

struct SeparatorCase {
    const char* name;
    char16_t separator;
};

void PrintTo(const SeparatorCase& c, std::ostream* os) { *os << c.name; }

class LogSeparatorTest : public BackupDayTest, public ::testing::WithParamInterface<SeparatorCase> {};

// A viewer that splits lines on the character would show a forged line.
TEST_P(LogSeparatorTest, BecomesABlankInTheCompanysName)
{
    removeCompanies();
    // The character sits between "Sala" and a forged stamp; the expected text shows it turned into
    // one blank.
    addCompany(QStringLiteral("Sala") + QChar(GetParam().separator) + QStringLiteral("14/12/2026 10:00:00 Fine Backup"),
               QStringLiteral("Driver={Microsoft Access Driver (*.mdb)};Dbq="), QStringLiteral("Demo.mdb"),
               QStringLiteral(";Uid=Admin;Pwd=;"), true);
    start();
    EXPECT_EQ(logTexts().value(1), QStringLiteral(" Inizio backup \"Sala 14/12/2026 10:00:00 Fine Backup\""));
    QFile log(torbackup::BackupLog(settings, clock()).fileName());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    // Once the CRLF line ends are removed, no control, format, line or paragraph separator
    // character may remain anywhere in the file.
    const QString text = QString::fromUtf8(log.readAll()).remove(QStringLiteral("\r\n"));
    EXPECT_FALSE(std::any_of(text.begin(), text.end(), [](QChar c) {
        return c.category() == QChar::Other_Control || c.category() == QChar::Other_Format
            || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
    }));
}

// Tab counts too, and so do invisible format characters such as direction overrides, isolates,
// zero-width space and the byte order mark.
INSTANTIATE_TEST_SUITE_P(Separators, LogSeparatorTest,
                         ::testing::Values(SeparatorCase{"NextLine", u'\u0085'}, SeparatorCase{"VerticalTab", u'\v'},
                                           SeparatorCase{"FormFeed", u'\f'}, SeparatorCase{"FileSeparator", u'\x1c'},
                                           SeparatorCase{"Tab", u'\t'}, SeparatorCase{"Escape", u'\x1b'},
                                           SeparatorCase{"LineSeparator", u'\u2028'},
                                           SeparatorCase{"ParagraphSeparator", u'\u2029'},
                                           SeparatorCase{"RightToLeftOverride", u'\u202e'},
                                           SeparatorCase{"LeftToRightIsolate", u'\u2066'},
                                           SeparatorCase{"ZeroWidthSpace", u'\u200b'},
                                           SeparatorCase{"ByteOrderMark", u'\ufeff'}),
                         [](const ::testing::TestParamInfo<SeparatorCase>& p) { return std::string(p.param.name); });

// ------------------------------------------------ days that cannot be done

enum class Cause { CorruptFile, MissingFile, BackupDiskNearlyFull, BackupDiskFull, TemporaryDiskNearlyFull };

struct FailingDay {
    const char* name;
    Cause cause;
    // %S is replaced by the small disk's path before comparing.
    const char* logged; // what the failure's line holds; %S stands for the small disk
    bool companyFails;  // else the company is copied and the day's archive cannot be written
    // Only with a fault of the company's own can a second company still be copied.
    bool healthyCompany; // a second company, untouched by the fault, is kept in the day's partial archive
};

void PrintTo(const FailingDay& c, std::ostream* os) { *os << c.name; }

// Two good days, then three days on which the company cannot be copied, then
// the repair. numBackup is 2. Where the fault is the company's own, a second
// company of the hall is still backed up on the failing days.
class FailingDayTest : public BackupDayTest, public ::testing::WithParamInterface<FailingDay> {
protected:
    void SetUp() override
    {
        BackupDayTest::SetUp();
        settings.numBackup = QStringLiteral("2");
        // The backup disk cases move the backup folder onto the small filesystem; the temporary
        // disk case points TMPDIR at it in runOn instead.
        if (onSmallBackupDisk())
            settings.pathBackup = disk.path() + u'/';
        if (GetParam().healthyCompany) {
            // Told apart from the first by its operators.
            const QString due = folder + QStringLiteral("database/Due.mdb");
            hosttest::copyFile(folder + QStringLiteral("database/Demo.mdb"), due);
            hosttest::openAccess(due)->execute(QStringLiteral("delete from operatori"));
            addCompany(QStringLiteral("Sala Due"), QStringLiteral("Driver={Microsoft Access Driver (*.mdb)};Dbq="),
                       QStringLiteral("Due.mdb"), QStringLiteral(";Uid=Admin;Pwd=;"), true);
        }
    }
    bool onSmallBackupDisk() const
    {
        return GetParam().cause == Cause::BackupDiskNearlyFull || GetParam().cause == Cause::BackupDiskFull;
    }
    QString dayArchive(const QDate& day) const
    {
        // Follows settings.pathBackup, so on the small disk the day's archives are looked for
        // there.
        return settings.pathBackup + day.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".zip");
    }
    QString dayPartial(const QDate& day) const { return torbackup::partialArchiveOf(dayArchive(day)); }
    void runOn(const QDate& day)
    {
        now = QDateTime(day, QTime(21, 0, 0));
        if (GetParam().cause == Cause::TemporaryDiskNearlyFull) {
            // TMPDIR goes back to its value when temporary goes out of scope, right after the
            // start.
            const ScopedEnv temporary("TMPDIR", disk.path());
            start();
        } else {
            start();
        }
    }
    void breakIt()
    {
        const QString company = folder + QStringLiteral("database/Demo.mdb");
        switch (GetParam().cause) {
        case Cause::CorruptFile:
            // The good file is kept aside for repair().
            hosttest::copyFile(company, path(QStringLiteral("Demo.mdb.good")));
            {
                QFile file(company);
                ASSERT_TRUE(file.open(QIODevice::ReadWrite));
                // Overwrites the first 4096 bytes in place, keeping the size, so the file no
                // longer reads as a database.
                file.write(QByteArray(4096, 'x')); // the header and the first page
            }
            break;
        case Cause::MissingFile: ASSERT_TRUE(QFile::rename(company, path(QStringLiteral("Demo.mdb.good")))); break;
        case Cause::BackupDiskNearlyFull: disk.fill(8192); break;
        case Cause::BackupDiskFull: disk.fill(0); break;
        case Cause::TemporaryDiskNearlyFull: disk.fill(16384); break;
        }
    }
    void repair()
    {
        const QString company = folder + QStringLiteral("database/Demo.mdb");
        switch (GetParam().cause) {
        case Cause::CorruptFile:
        case Cause::MissingFile:
            // The broken file is removed first, since QFile::rename does not replace an existing
            // file.
            QFile::remove(company);
            ASSERT_TRUE(QFile::rename(path(QStringLiteral("Demo.mdb.good")), company));
            break;
        // The disk cases free the small filesystem again.
        default: disk.release(); break;
        }
    }

    // One MiB filesystem; the cases that do not use it still need it mounted, which the test
    // asserts first.
    SmallFilesystem disk{1024 * 1024};
};

TEST_P(FailingDayTest, LeavesTheDayToDoAndKeepsTheWholeArchives)
{
    ASSERT_TRUE(disk.isMounted());
    const bool healthy = GetParam().healthyCompany;
    const QDate first(2024, 3, 10);
    // Two whole days first, the 10th and 11th, so there are numBackup whole archives that the
    // failing days must not push out.
    runOn(first);
    runOn(first.addDays(1));
    ASSERT_TRUE(isWholeArchive(dayArchive(first)));
    ASSERT_TRUE(isWholeArchive(dayArchive(first.addDays(1))));

    breakIt();
    QString logged = QString::fromUtf8(GetParam().logged);
    logged.replace(QStringLiteral("%S"), disk.path());
    QStringList expectedLeft{QStringLiteral("2024-03-10.zip"), QStringLiteral("2024-03-11.zip")};
    // Days 12, 13 and 14 fail alike.
    for (int day = 2; day <= 4; ++day) {
        runOn(first.addDays(day));
        const QStringList log = logTexts();
        SCOPED_TRACE(log.join(u'\n').toStdString());
        // A company failure adds the failed-companies line, so 6 lines against 5; a healthy second
        // company adds its begin and end.
        ASSERT_EQ(log.size(), (GetParam().companyFails ? 6 : 5) + (healthy ? 2 : 0));
        EXPECT_EQ(log.at(1), QStringLiteral(" Inizio backup \"Sala Giochi Demo\""));
        EXPECT_TRUE(log.at(GetParam().companyFails ? 2 : 3).contains(logged));
        if (GetParam().companyFails) {
            EXPECT_EQ(log.at(log.size() - 2),
                      QStringLiteral(" Backup non riuscito per le aziende \"Sala Giochi Demo\""));
        }
        const QString date = now.toString(QStringLiteral("dd/MM/yyyy"));
        EXPECT_FALSE(QFileInfo::exists(dayArchive(first.addDays(day))));
        if (healthy) {
            EXPECT_EQ(log.constLast(), QStringLiteral(" Backup del %1 NON completato: le aziende copiate sono "
                                                      "nell'archivio parziale \"%2\", sarà rifatto al prossimo avvio")
                                           .arg(date, QFileInfo(dayPartial(first.addDays(day))).fileName()));
            EXPECT_EQ(entries(dayPartial(first.addDays(day))), QStringList{QStringLiteral("Due.mdb.zip")});
            // Partial archives are capped at numBackup, 2 here: after the 14th the 12th's is
            // expected gone, leaving the 13th's and 14th's.
            expectedLeft << QFileInfo(dayPartial(first.addDays(day))).fileName();
            // No more partial archives than numBackup.
            if (expectedLeft.filter(QStringLiteral("-parziale")).size() > 2)
                expectedLeft.removeOne(expectedLeft.filter(QStringLiteral("-parziale")).constFirst());
        } else {
            // Nothing copied: not even an empty archive.
            EXPECT_EQ(log.constLast(), QStringLiteral(" Backup del %1 NON completato: nessun archivio scritto, sarà "
                                                      "rifatto al prossimo avvio")
                                           .arg(date));
        }
    }
    // AllEntries also lists folders, so the comparison shows no working folder or folder named for
    // a day is left.
    QStringList left = QDir(settings.pathBackup).entryList({QStringLiteral("2024*")}, QDir::AllEntries);
    EXPECT_EQ(left, expectedLeft);

    // The healthy company's backup of a failing day restores.
    if (healthy) {
        const QString inner = path(QStringLiteral("Due.mdb.zip"));
        ASSERT_TRUE(extract(dayPartial(first.addDays(4)), QStringLiteral("Due.mdb.zip"), inner));
        ASSERT_TRUE(extract(inner, QStringLiteral("Due.mdb"), path(QStringLiteral("Due.mdb"))));
        auto restored = hosttest::openAccess(path(QStringLiteral("Due.mdb")));
        EXPECT_EQ(restored->scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
        EXPECT_EQ(restored->scalar(QStringLiteral("select count(*) from operatori")).toInt(), 0);
    }

    // After the repair the same day's next start makes its whole archive, which
    // takes the place of its partial one; then the oldest whole archive goes.
    // The partial archives of the other days stay until numBackup newer whole
    // ones are there.
    repair();
    // An hour later on the 14th, the day is still due, since it has no whole archive.
    now = now.addSecs(3600);
    runOn(now.date());
    QStringList whole{QStringLiteral("Demo.mdb.zip")};
    if (healthy)
        whole << QStringLiteral("Due.mdb.zip");
    EXPECT_EQ(entries(dayArchive(first.addDays(4))), whole);
    EXPECT_EQ(logTexts().constLast(), QStringLiteral(" Fine Backup"));
    // Healthy case traced: before, 10.zip, 11.zip, 13-parziale and 14-parziale; 14.zip takes
    // 14-parziale's place, the 10th goes with two whole archives kept, and 13-parziale stays.
    // Without the healthy company: 10 and 11 become 11 and 14.
    expectedLeft.removeOne(QStringLiteral("2024-03-10.zip"));
    expectedLeft.removeOne(QStringLiteral("2024-03-14-parziale.zip"));
    expectedLeft << QStringLiteral("2024-03-14.zip");
    left = QDir(settings.pathBackup).entryList({QStringLiteral("2024*")}, QDir::AllEntries);
    EXPECT_EQ(left, expectedLeft);
}

// CorruptFile and MissingFile fail only Demo, so Due goes into a partial archive; the three disk
// cases run without Due.
INSTANTIATE_TEST_SUITE_P(
    Causes, FailingDayTest,
    ::testing::Values(
        FailingDay{"CorruptFile", Cause::CorruptFile, "Copia del database \"Demo.mdb\" nella cartella temporanea",
                   true, true},
        FailingDay{"MissingFile", Cause::MissingFile, "database/Demo.mdb\" non esiste", true, true},
        // Room for the company's zip, not for the day's archive.
        FailingDay{"BackupDiskNearlyFull", Cause::BackupDiskNearlyFull,
                   "impossibile scrivere l'archivio, spazio esaurito sul disco della cartella \"%S\"", false, false},
        FailingDay{"BackupDiskFull", Cause::BackupDiskFull, "spazio esaurito sul disco della cartella \"%S/TorBackup-lavoro-",
                   true, false},
        FailingDay{"TemporaryDiskNearlyFull", Cause::TemporaryDiskNearlyFull,
                   "non riuscita: il disco della cartella temporanea è pieno (spazio insufficiente sul disco della "
                   "cartella \"%S/brixola-",
                   true, false}),
    [](const ::testing::TestParamInfo<FailingDay>& p) { return std::string(p.param.name); });

// The main program's login offers the backup folder's files as simulated
// companies for a while: they are no companies of the hall, and no failure.
TEST_F(BackupDayTest, ASimulatedCompanyIsNotBackedUp)
{
    makeWholeArchive(archive("2024-03-10"));
    // A row whose database is an earlier day's archive, with Master, Simulazione and Demo true and
    // a code beginning "_Backup_"; the expected log shows it skipped with its own line, and the
    // day is still whole.
    openSuite()->execute(QStringLiteral("insert into aziende (CodiceAzienda, NomeEsteso, connessione, Database, "
                                        "connessione2, Master, Simulazione, Demo) values (?, ?, ?, ?, ?, ?, ?, ?)"),
                         {QStringLiteral("_Backup_2024-03-10.zip"), QStringLiteral("Simulata"),
                          QStringLiteral("Driver={Microsoft Access Driver (*.mdb)};Dbq="), archive("2024-03-10"),
                          QStringLiteral(";Uid=Admin;Pwd=;"), true, true, true});
    start();
    EXPECT_EQ(logTexts(), (QStringList{QStringLiteral(" Avvio Backup"),
                                       QStringLiteral(" Inizio backup \"Sala Giochi Demo\""),
                                       QStringLiteral(" Fine backup \"Sala Giochi Demo\""),
                                       QStringLiteral(" Inizio backup \"Simulata\""),
                                       QStringLiteral(" Azienda simulata da un file di backup: non è salvata"),
                                       QStringLiteral(" Fine backup \"Simulata\""), QStringLiteral(" Fine Backup")}));
    EXPECT_EQ(entries(archive("2024-03-15")), QStringList{QStringLiteral("Demo.mdb.zip")});
}

// ------------------------------------------------------ a shared backup folder

TEST_F(BackupDayTest, ASharedFolderKeepsItsModeAndOtherPeoplesFiles)
{
    const QString shared = path(QStringLiteral("condivisa"));
    QDir().mkpath(shared);
    // A world-writable sticky folder, mode 1777.
    ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 01777), 0);
    settings.pathBackup = shared + u'/';
    // With numBackup 1, 2024-03-14.zip goes for today's; the two files with more text after the
    // date are not taken as days and stay, the older one too.
    settings.numBackup = QStringLiteral("1");
    for (const char* name : {"2020-01-02-keep-me.zip", "1999-12-31 photos.zip", "2024-03-14.zip"})
        makeWholeArchive(shared + u'/' + QLatin1String(name));
    start();

    EXPECT_EQ(modeOf(shared), 01777u);
    QStringList left = QDir(shared).entryList(QDir::Files);
    left.sort();
    // The run's lock file stays in the backup folder after the run.
    EXPECT_EQ(left, (QStringList{QStringLiteral("1999-12-31 photos.zip"), QStringLiteral("2020-01-02-keep-me.zip"),
                                 QStringLiteral("2024-03-15.zip"), QStringLiteral("TorBackup.lock")}));
}

// One start with the clock set wrong left an archive of a later day, and a link
// and another user's file are named like later days: each next day's archive
// is kept all the same, and the log says why those do not count.
TEST_F(BackupDayTest, AnArchiveDatedInTheFutureDoesNotPushTheNextDaysOut)
{
    settings.numBackup = QStringLiteral("1");
    // A run on 2027-06-01 makes a real archive of that day.
    now = QDateTime(QDate(2027, 6, 1), QTime(21, 0, 0));
    start();
    ASSERT_TRUE(isWholeArchive(archive("2027-06-01")));
    // A link named for a later day to that archive, and a whole archive of another later day owned
    // by uid 65534.
    ASSERT_TRUE(QFile::link(archive("2027-06-01"), archive("2027-07-01")));
    makeWholeArchive(archive("2027-08-01"));
    ASSERT_EQ(::chown(QFile::encodeName(archive("2027-08-01")).constData(), 65534, 65534), 0);

    for (const QDate& day : {QDate(2024, 3, 15), QDate(2024, 3, 16), QDate(2024, 3, 17)}) {
        now = QDateTime(day, QTime(21, 0, 0));
        // Each of the three days is whole: the future-dated names neither count among the archives
        // kept nor block the day.
        EXPECT_TRUE(BackupRun(settings, dump, clock()).start());
        EXPECT_TRUE(isWholeArchive(archive(qPrintable(day.toString(QStringLiteral("yyyy-MM-dd"))))));
        const QStringList log = logTexts();
        // All three future-dated names get the same line in each start's log.
        EXPECT_EQ(log.filter(QStringLiteral("porta una data successiva a oggi: non conta fra i backup tenuti e non è "
                                            "eliminato"))
                      .size(),
                  3)
            << log.join(u'\n').toStdString();
        EXPECT_EQ(log.constLast(), QStringLiteral(" Fine Backup"));
    }
    QStringList left = QDir(folder + QStringLiteral("Backup")).entryList({QStringLiteral("*.zip")}, QDir::Files | QDir::System);
    left.sort();
    // Of the three real days only the 17th stays with numBackup 1; the future-dated names are
    // never removed.
    EXPECT_EQ(left, (QStringList{QStringLiteral("2024-03-17.zip"), QStringLiteral("2027-06-01.zip"),
                                 QStringLiteral("2027-07-01.zip"), QStringLiteral("2027-08-01.zip")}));
}

// Days 11-01 to 11-06, then the clock set back a month and day after day again
// to 11-09: each of those days gets its own archive, with the data of then,
// never one a month old that bears its name.
class ClockSetBackTest : public BackupDayTest, public ::testing::WithParamInterface<const char*> {
protected:
    // The operator count in a day's archive, or -1 when extraction fails; earlier extractions are
    // removed first, so an old file is never counted.
    int operatorsIn(const QDate& day)
    {
        const QString zip = archive(qPrintable(day.toString(QStringLiteral("yyyy-MM-dd"))));
        const QString inner = path(QStringLiteral("Demo.mdb.zip"));
        const QString restored = path(QStringLiteral("Demo.mdb"));
        QFile::remove(inner);
        QFile::remove(restored);
        if (!extract(zip, QStringLiteral("Demo.mdb.zip"), inner) || !extract(inner, QStringLiteral("Demo.mdb"), restored))
            return -1;
        return hosttest::openAccess(restored)->scalar(QStringLiteral("select count(*) from operatori")).toInt();
    }
};

TEST_P(ClockSetBackTest, EveryDayGetsItsOwnArchive)
{
    settings.numBackup = QString::fromUtf8(GetParam());
    const auto runOn = [&](const QDate& day) {
        now = QDateTime(day, QTime(21, 0, 0));
        EXPECT_TRUE(BackupRun(settings, dump, clock()).start()) << day.toString(Qt::ISODate).toStdString();
    };
    for (QDate day(2026, 11, 1); day <= QDate(2026, 11, 6); day = day.addDays(1))
        runOn(day);
    // One operator in the archives of November 1 to 6.
    ASSERT_EQ(operatorsIn(QDate(2026, 11, 6)), 1);
    // What the hall did during the month again.
    hosttest::openAccess(folder + QStringLiteral("database/Demo.mdb"))
        ->execute(QStringLiteral("insert into operatori (CodiceUtente) values ('secondo')"));

    // From 6 October day by day to 9 November: any archive named for 1-6 November left from the
    // first pass holds one operator, and the test expects two, so each such day is made again with
    // the data of then.
    for (QDate day(2026, 10, 6); day <= QDate(2026, 11, 9); day = day.addDays(1)) {
        runOn(day);
        if (day >= QDate(2026, 11, 1)) {
            EXPECT_EQ(operatorsIn(day), 2) << day.toString(Qt::ISODate).toStdString();
        }
    }
}

// numBackup 2 and 1.
INSTANTIATE_TEST_SUITE_P(Kept, ClockSetBackTest, ::testing::Values("2", "1"),
                         [](const ::testing::TestParamInfo<const char*>& p) {
                             return std::string("NumBackup") + p.param;
                         });

// In a shared folder anybody can leave an empty file named for the day, or the
// run's lock file: the run says so and fails, and leaves them as they are.
struct ForeignFile {
    const char* name;
    const char* file;
    const char* logged;
};

void PrintTo(const ForeignFile& c, std::ostream* os) { *os << c.name; }

class ForeignFileTest : public BackupDayTest, public ::testing::WithParamInterface<ForeignFile> {};

TEST_P(ForeignFileTest, IsToldAndTheRunFails)
{
    const QString shared = path(QStringLiteral("condivisa"));
    QDir().mkpath(shared);
    ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 01777), 0);
    settings.pathBackup = shared + u'/';
    const QString file = shared + u'/' + QLatin1String(GetParam().file);
    // An empty file of that name in a shared 1777 folder, then given to uid 65534.
    writeFile(QStringLiteral("condivisa/") + QLatin1String(GetParam().file), "");
    ASSERT_EQ(::chown(QFile::encodeName(file).constData(), 65534, 65534), 0);

    BackupRun run(settings, dump, clock());
    EXPECT_FALSE(run.start());
    const QStringList log = logTexts();
    SCOPED_TRACE(log.join(u'\n').toStdString());
    QString logged = QString::fromUtf8(GetParam().logged);
    logged.replace(QStringLiteral("%F"), file);
    // %F is the file's full path; exactly one log line names it.
    EXPECT_EQ(log.filter(logged).size(), 1);
    EXPECT_FALSE(run.failure().isEmpty());
    EXPECT_FALSE(isWholeArchive(archive("2024-03-15")));
    // Size 0 and owner 65534 afterwards: the file is left as it was.
    EXPECT_EQ(QFileInfo(file).size(), 0);
    EXPECT_EQ(QFileInfo(file).ownerId(), 65534u);
}

INSTANTIATE_TEST_SUITE_P(
    Files, ForeignFileTest,
    ::testing::Values(ForeignFile{"TheDaysArchive", "2024-03-15.zip",
                                  " Il file \"%F\" non è un archivio del programma (è di un altro utente, è un "
                                  "collegamento o ha altri nomi): il backup del giorno non può essere scritto"},
                      ForeignFile{"TheLockFile", "TorBackup.lock",
                                  " Il file di blocco \"%F\" non è del programma (è di un altro utente, è un "
                                  "collegamento o ha altri nomi): nessun backup finché resta"}),
    [](const ::testing::TestParamInfo<ForeignFile>& p) { return std::string(p.param.name); });

// The program's own file named for the day that is no whole backup of it (an
// empty file, an archive without a company listed now) does not make the day.
TEST_F(BackupDayTest, AnOwnFileThatIsNoWholeArchiveIsMadeAgain)
{
    // An empty file of the program's own user, named for the day: dueDate still gives the 15th,
    // and the start remakes it, saying why on the second line.
    writeFile(QStringLiteral("sala/Backup/2024-03-15.zip"), "");
    EXPECT_EQ(BackupRun(settings, dump, clock()).dueDate(), QDate(2024, 3, 15));
    EXPECT_TRUE(BackupRun(settings, dump, clock()).start());
    EXPECT_EQ(logTexts().value(1), QStringLiteral(" L'archivio \"2024-03-15.zip\" non è un backup completo del giorno: "
                                                  "viene rifatto"));
    EXPECT_EQ(entries(archive("2024-03-15")), QStringList{QStringLiteral("Demo.mdb.zip")});
    // After a whole archive nothing is due; a company added later that day makes the day due
    // again, because the archive lacks its entry.
    EXPECT_EQ(BackupRun(settings, dump, clock()).dueDate(), std::nullopt);

    // A company added later that day is not in it.
    hosttest::copyFile(folder + QStringLiteral("database/Demo.mdb"), folder + QStringLiteral("database/Due.mdb"));
    addCompany(QStringLiteral("Sala Due"), QStringLiteral("Driver={Microsoft Access Driver (*.mdb)};Dbq="),
               QStringLiteral("Due.mdb"), QStringLiteral(";Uid=Admin;Pwd=;"), true);
    EXPECT_EQ(BackupRun(settings, dump, clock()).dueDate(), QDate(2024, 3, 15));
    EXPECT_TRUE(BackupRun(settings, dump, clock()).start());
    EXPECT_EQ(entries(archive("2024-03-15")), (QStringList{QStringLiteral("Demo.mdb.zip"), QStringLiteral("Due.mdb.zip")}));
}

// Two installations name one backup folder. Started one after the other on the
// same day, neither replaces the other's archive: the second says why and fails.
TEST_F(BackupDayTest, AnotherInstallationsArchiveIsNeverReplaced)
{
    const QString other = path(QStringLiteral("sala2")) + u'/';
    hosttest::copyInstallation(other);
    QDir().mkpath(other + QStringLiteral("Backup"));
    hosttest::copyFile(other + QStringLiteral("database/Demo.mdb"), other + QStringLiteral("database/Seconda.mdb"));
    auto suite = hosttest::openAccess(other + QStringLiteral("Parametri/Brixola.mdb"));
    // The second installation's only company file is Seconda.mdb, so its whole archive would hold
    // Seconda.mdb.zip rather than Demo.mdb.zip.
    suite->execute(QStringLiteral("update aziende set Database = ?"), {QStringLiteral("Seconda.mdb")});
    torbackup::BackupSettings second = settings;
    second.pathKestra = other;
    const auto logOf = [&](const torbackup::BackupSettings& s) {
        QFile f(torbackup::BackupLog(s, clock()).fileName());
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    };

    // In each round the first installation's start succeeds and the second's fails, the archive
    // keeps Demo.mdb.zip only, and the second's log gains one more line naming the entry it does
    // not have.
    for (int round = 0; round < 2; ++round) {
        EXPECT_TRUE(BackupRun(settings, dump, clock()).start());
        ASSERT_EQ(entries(archive("2024-03-15")), QStringList{QStringLiteral("Demo.mdb.zip")});
        now = now.addSecs(60);
        BackupRun run(second, dump, clock());
        EXPECT_FALSE(run.start());
        EXPECT_FALSE(run.failure().isEmpty());
        EXPECT_EQ(entries(archive("2024-03-15")), QStringList{QStringLiteral("Demo.mdb.zip")});
        EXPECT_EQ(logOf(second).count(QStringLiteral(" L'archivio \"2024-03-15.zip\" contiene \"Demo.mdb.zip\", che "
                                                     "questa installazione non ha")),
                  round + 1)
            << logOf(second).toStdString();
        now = now.addSecs(60);
    }
}

// A run killed on one day left its working folder, with the companies' data;
// the next start, on another day, removes it. Folders that only look like it
// (made by hand, or a copy of it) are not the run's.
TEST_F(BackupDayTest, AKilledRunsWorkingFolderIsRemovedAndLookAlikesStay)
{
    // A working folder made by the test plays a run killed the day before: it is made and marked
    // as the program's, with data below dataFolder().
    const torbackup::WorkingFolder killed(settings.pathBackup);
    ASSERT_TRUE(killed.isValid()) << killed.error().toStdString();
    writeFile(QDir(path()).relativeFilePath(killed.dataFolder()) + QStringLiteral("/sub/Demo.mdb.zip"),
              "a killed run's copy");
    // A folder of the same name pattern made by hand, with no mark.
    const QString byHand = folder + QStringLiteral("Backup/TorBackup-lavoro-Ab12Cd");
    writeFile(QStringLiteral("sala/Backup/TorBackup-lavoro-Ab12Cd/dati/Demo.mdb.zip"), "somebody's file");
    const QString copy = folder + QStringLiteral("Backup/TorBackup-lavoro-Zz99Yy");
    QProcess cp;
    // cp -a copies the real folder, mark included, under another name; the mark is written for
    // that very folder, so the copy is not the program's.
    cp.start(QStringLiteral("cp"), {QStringLiteral("-a"), killed.path(), copy});
    ASSERT_TRUE(cp.waitForFinished(60000));
    ASSERT_EQ(cp.exitCode(), 0);
    // killed after making its folder, before marking it
    const QString unmarked = folder + QStringLiteral("Backup/TorBackup-lavoro-Qq77Rr");
    ASSERT_TRUE(QDir().mkpath(unmarked));
    // The next day's start: the marked folder and the empty unmarked one go, the hand-made one and
    // the copy stay with their files.
    now = now.addDays(1);
    start();
    EXPECT_FALSE(QFileInfo::exists(killed.path()));
    EXPECT_FALSE(QFileInfo::exists(unmarked));
    EXPECT_TRUE(QFileInfo(byHand + QStringLiteral("/dati/Demo.mdb.zip")).isFile());
    EXPECT_TRUE(QFileInfo(copy + QStringLiteral("/dati/sub/Demo.mdb.zip")).isFile());
    EXPECT_TRUE(isWholeArchive(archive("2024-03-16")));
}

// Every file and folder below a folder, with its owner and content.
QStringList treeOf(const QString& root)
{
    QStringList tree;
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo entry(it.next());
        // Each line is the relative path, the owner id and, for a readable file, its content's
        // SHA-1, so any change of owner or content shows.
        QString line = QDir(root).relativeFilePath(entry.filePath()) + QStringLiteral(" uid=%1").arg(entry.ownerId());
        QFile file(entry.filePath());
        if (entry.isFile() && file.open(QIODevice::ReadOnly))
            line += u' ' + QString::fromLatin1(QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha1).toHex());
        tree << line;
    }
    tree.sort();
    return tree;
}

// Folders named like a day that a person or another program put in the backup
// folder: a start leaves them whole, and makes the day's archive all the same.
struct DatedFolder {
    const char* name;
    bool shared;       // the backup folder is a shared 1777 folder
    const char* day;   // the folder's name
    bool foreignFolder; // the folder is another user's
    bool foreignFile;   // a file in it is another user's
};

void PrintTo(const DatedFolder& c, std::ostream* os) { *os << c.name; }

class DatedFolderTest : public BackupDayTest, public ::testing::WithParamInterface<DatedFolder> {};

TEST_P(DatedFolderTest, IsLeftWhole)
{
    if (GetParam().shared) {
        const QString shared = path(QStringLiteral("condivisa"));
        QDir().mkpath(shared);
        ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 01777), 0);
        settings.pathBackup = shared + u'/';
    }
    // As "unzip 2024-03-14.zip -d 2024-03-14" leaves it.
    const QString dated = settings.pathBackup + QLatin1String(GetParam().day);
    // The folder is made as unzip -d leaves it: Demo.mdb.zip inside, then sub/nota.txt, three
    // entries in all.
    makeWholeArchive(path(QStringLiteral("restored.zip")));
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-q"), path(QStringLiteral("restored.zip")), QStringLiteral("-d"), dated});
    ASSERT_TRUE(unzip.waitForFinished(60000));
    ASSERT_EQ(unzip.exitCode(), 0);
    writeFile(QDir(path()).relativeFilePath(dated) + QStringLiteral("/sub/nota.txt"), "another program's note");
    if (GetParam().foreignFile) {
        ASSERT_EQ(::chown(QFile::encodeName(dated + QStringLiteral("/sub/nota.txt")).constData(), 65534, 65534), 0);
    }
    if (GetParam().foreignFolder) {
        ASSERT_EQ(::chown(QFile::encodeName(dated).constData(), 65534, 65534), 0);
    }
    const QStringList before = treeOf(dated);
    ASSERT_EQ(before.size(), 3);

    // Starts on the 15th and the 16th; the folder's tree must be the same after both, and both
    // days' archives whole.
    EXPECT_TRUE(BackupRun(settings, dump, clock()).start());
    now = now.addDays(1);
    EXPECT_TRUE(BackupRun(settings, dump, clock()).start());
    EXPECT_EQ(treeOf(dated), before);
    EXPECT_TRUE(isWholeArchive(settings.pathBackup + QStringLiteral("2024-03-15.zip")));
    EXPECT_TRUE(isWholeArchive(settings.pathBackup + QStringLiteral("2024-03-16.zip")));
}

INSTANTIATE_TEST_SUITE_P(
    Folders, DatedFolderTest,
    ::testing::Values(DatedFolder{"RestoredByHand", false, "2024-03-14", false, false},
                      DatedFolder{"NamedForToday", false, "2024-03-15", false, false},
                      DatedFolder{"SharedWithAnotherUsersFile", true, "2024-03-15", false, true},
                      DatedFolder{"SharedAnotherUsersFolder", true, "2024-03-14", true, false}),
    [](const ::testing::TestParamInfo<DatedFolder>& p) { return std::string(p.param.name); });

// ------------------------------------------ copies left by a killed run

class LeftoverCopyTest : public BackupDayTest {
protected:
    void SetUp() override
    {
        BackupDayTest::SetUp();
        // The folder where runs keep their copies for the Backup folder; a killed run's copy goes
        // in "snapshot-Ab12Cd", and "altro" is a folder that is not a run's.
        snapshots = torbackup::snapshotFolderOf(folder + QStringLiteral("Backup"));
        ASSERT_FALSE(snapshots.isEmpty());
        QDir().mkpath(snapshots + QStringLiteral("/snapshot-Ab12Cd"));
        hosttest::copyFile(folder + QStringLiteral("database/Demo.mdb"),
                           snapshots + QStringLiteral("/snapshot-Ab12Cd/Demo.mdb"));
        QDir().mkpath(snapshots + QStringLiteral("/altro"));
    }
    void TearDown() override
    {
        QDir(snapshots).removeRecursively();
        BackupDayTest::TearDown();
    }

    QString snapshots;
};

TEST_F(LeftoverCopyTest, TheNextStartRemovesIt)
{
    // Today's whole archive exists, so no day is due, yet the leftover copy is expected gone.
    makeWholeArchive(archive("2024-03-15")); // nothing due: it goes all the same
    start();
    EXPECT_FALSE(QFileInfo::exists(snapshots + QStringLiteral("/snapshot-Ab12Cd")));
    EXPECT_TRUE(QFileInfo(snapshots + QStringLiteral("/altro")).isDir());
}

TEST_F(LeftoverCopyTest, StaysWhileAnotherRunHoldsTheBackupFolder)
{
    // The test holds the backup folder's run lock, so the start stops before removing any leftover
    // copy.
    const torbackup::RunLock other(folder + QStringLiteral("Backup"));
    ASSERT_EQ(other.state(), torbackup::RunLock::Held);
    start();
    EXPECT_TRUE(QFileInfo(snapshots + QStringLiteral("/snapshot-Ab12Cd/Demo.mdb")).isFile());
}

// Another installation of the same user backs up into another folder: its
// copies are not this run's.
TEST_F(LeftoverCopyTest, AnotherBackupFoldersCopiesStay)
{
    // Another backup folder, so this run's snapshot folder is not the one holding the copy made
    // for the installation's Backup folder.
    settings.pathBackup = path(QStringLiteral("altra")) + u'/';
    start();
    EXPECT_TRUE(QFileInfo(snapshots + QStringLiteral("/snapshot-Ab12Cd/Demo.mdb")).isFile());
    EXPECT_TRUE(QFileInfo(settings.pathBackup + QStringLiteral("2024-03-15.zip")).isFile());
}

} // namespace
