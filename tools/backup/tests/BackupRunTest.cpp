// A backup run on a copy of the demo installation, with the real zip wrapper,
// SQLite, the MariaDB test server and mariadb-dump: the archive's entries, the
// log, the day rules, retention, and the companies that cannot be backed up.
#include "tools/backup/tests/BackupFixture.h"

#include "tools/backup/BackupRun.h"
#include "tools/backup/CompanyBackup.h"

#include "platform/db/Recordset.h"
#include "platform/host/tests/InstallationCopy.h"
#include "platform/paths/DataAccess.h"
#include "platform/systemdb/SystemConnection.h"
#include "platform/systemdb/UpdateRunLock.h"
#include "updater/zip/ccZip.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <sys/stat.h>

namespace {

using torbackup::BackupRun;

// A company database on the test server with rows in two tables.
class MariaDbBackupTest : public BackupTest {
protected:
    void SetUp() override
    {
        BackupTest::SetUp();
        database = QStringLiteral("brx_backup_")
            + QString::fromUtf8(::testing::UnitTest::GetInstance()->current_test_info()->name()).left(30).toLower();
        ASSERT_TRUE(server.recreateDatabase(database));
        ASSERT_TRUE(server.dropDatabase(database + QStringLiteral("_r")));
        auto c = platform::db::Connection::open(server.connectionString(database));
        c->execute(QStringLiteral("create table Clienti (id counter primary key, Nome text(50), Note memo)"));
        c->execute(QStringLiteral("create table Vincite (id counter primary key, Importo currency)"));
        for (int i = 0; i < 25; ++i)
            c->execute(QStringLiteral("insert into Clienti (Nome, Note) values (?, ?)"),
                       {QStringLiteral("Cliente %1").arg(i), QStringLiteral("riga; con 'apici' e \\ \"virgolette\"")});
        c->execute(QStringLiteral("insert into Vincite (Importo) values (?)"), {QStringLiteral("1250.50")});
    }
    void TearDown() override
    {
        server.dropDatabase(database);
        server.dropDatabase(database + QStringLiteral("_r"));
    }

    // Loads a dump into a new database with the mariadb client; the row counts.
    QList<int> reloadedCounts(const QString& dumpFile)
    {
        EXPECT_TRUE(server.recreateDatabase(database + QStringLiteral("_r")));
        QProcess client;
        client.setStandardInputFile(dumpFile);
        client.start(QStringLiteral("mariadb"),
                     {QStringLiteral("--defaults-extra-file=") + dump.optionsFile, QStringLiteral("--protocol=TCP"),
                      QStringLiteral("--host=") + server.host, QStringLiteral("--port=%1").arg(server.port),
                      QStringLiteral("--user=") + server.user, database + QStringLiteral("_r")});
        EXPECT_TRUE(client.waitForFinished(60000));
        EXPECT_EQ(client.exitCode(), 0) << client.readAllStandardError().toStdString();
        auto c = platform::db::Connection::open(server.connectionString(database + QStringLiteral("_r")));
        return {c->scalar(QStringLiteral("select count(*) from Clienti")).toInt(),
                c->scalar(QStringLiteral("select count(*) from Vincite")).toInt()};
    }

    QString database;
};

TEST_F(MariaDbBackupTest, EveryCompanyIntoTheDayArchive)
{
    addMariaDbCompany(QStringLiteral("Sala MariaDB"), database);
    addCompany(QStringLiteral("Sconosciuta"), QStringLiteral("Driver={Oracle in OraClient};Dbq="), QStringLiteral("x"),
               QString());
    start();

    EXPECT_EQ(logTexts(), (QStringList{QStringLiteral(" Avvio Backup"),
                                       QStringLiteral(" Inizio backup \"Sala Giochi Demo\""),
                                       QStringLiteral(" Fine backup \"Sala Giochi Demo\""),
                                       QStringLiteral(" Inizio backup \"Sala MariaDB\""),
                                       QStringLiteral(" Fine backup \"Sala MariaDB\""),
                                       QStringLiteral(" Inizio backup \"Sconosciuta\""),
                                       QStringLiteral(" Fine backup \"Sconosciuta\""), QStringLiteral(" Fine Backup")}));
    const QString zip = archive("2024-03-15");
    ASSERT_TRUE(QFileInfo(zip).isFile());
    EXPECT_EQ(entries(zip), (QStringList{QStringLiteral("Demo.mdb.zip"), database + QStringLiteral(".SQL")}));
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("Backup/2024-03-15"))); // the working folder

    // The company file, zipped alone under its own name, is a sound database.
    ASSERT_TRUE(extract(zip, QStringLiteral("Demo.mdb.zip"), path(QStringLiteral("Demo.mdb.zip"))));
    EXPECT_EQ(entries(path(QStringLiteral("Demo.mdb.zip"))), QStringList{QStringLiteral("Demo.mdb")});
    ASSERT_TRUE(extract(path(QStringLiteral("Demo.mdb.zip")), QStringLiteral("Demo.mdb"), path(QStringLiteral("Demo.mdb"))));
    auto restored = hosttest::openAccess(path(QStringLiteral("Demo.mdb")));
    EXPECT_EQ(restored->scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    EXPECT_EQ(restored->scalar(QStringLiteral("select count(*) from operatori")).toInt(), 1);

    // The dump reloads with every row.
    ASSERT_TRUE(extract(zip, database + QStringLiteral(".SQL"), path(QStringLiteral("dump.sql"))));
    EXPECT_EQ(reloadedCounts(path(QStringLiteral("dump.sql"))), (QList<int>{25, 1}));
}

TEST_F(MariaDbBackupTest, CompaniesThatCannotBeBackedUpAreLoggedAndPassedOver)
{
    removeCompanies();
    addMariaDbCompany(QStringLiteral("Porta chiusa"), database, 1);
    addMariaDbCompany(QStringLiteral("Comando"), QStringLiteral("x;touch /tmp/pwn"));
    addCompany(QStringLiteral("Fuori"), QStringLiteral("Driver={Microsoft Access Driver (*.mdb)};Dbq="),
               QStringLiteral("../Parametri/Brixola.mdb"), QStringLiteral(";Uid=Admin;Pwd=;"), true);
    addMariaDbCompany(QStringLiteral("Opzione"), QStringLiteral("--all-databases"));
    addCompany(QStringLiteral("Server strano"), QStringLiteral("Driver={MySQL ODBC 5.1 Driver};Server=--help;Database="),
               database, QStringLiteral("; User=brx;Password=brx;Option=3;"));
    addCompany(QStringLiteral("Server SQL"), QStringLiteral("Provider=SqlOleDb;Data Source=127.0.0.1,1;Initial Catalog="),
               QStringLiteral("DittaSql"), QStringLiteral(";User id=sa;Password=x;Persist Security Info=true;"));
    addMariaDbCompany(QStringLiteral("Buona"), database);
    QFile::remove(QStringLiteral("/tmp/pwn"));
    start();

    const QString refused =
        QStringLiteral(" Nome del database o del server non valido: il backup dell'azienda non è eseguito");
    EXPECT_EQ(logTexts(),
              (QStringList{QStringLiteral(" Avvio Backup"), QStringLiteral(" Inizio backup \"Porta chiusa\""),
                           QStringLiteral(" Salvataggio del database \"%1\" non riuscito: mariadb-dump è terminato con "
                                          "il codice 2")
                               .arg(database),
                           QStringLiteral(" Fine backup \"Porta chiusa\""), QStringLiteral(" Inizio backup \"Comando\""),
                           refused, QStringLiteral(" Fine backup \"Comando\""),
                           QStringLiteral(" Inizio backup \"Fuori\""), refused, QStringLiteral(" Fine backup \"Fuori\""),
                           QStringLiteral(" Inizio backup \"Opzione\""), refused,
                           QStringLiteral(" Fine backup \"Opzione\""), QStringLiteral(" Inizio backup \"Server strano\""),
                           refused, QStringLiteral(" Fine backup \"Server strano\""),
                           QStringLiteral(" Inizio backup \"Server SQL\""),
                           QStringLiteral(" Fine backup \"Server SQL\""), QStringLiteral(" Inizio backup \"Buona\""),
                           QStringLiteral(" Fine backup \"Buona\""), QStringLiteral(" Fine Backup")}));
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/tmp/pwn")));
    // The failed dump left no entry; the good one is there.
    EXPECT_EQ(entries(archive("2024-03-15")), QStringList{database + QStringLiteral(".SQL")});
}

TEST_F(MariaDbBackupTest, AnOptionFileOthersCanReadIsNotUsed)
{
    removeCompanies();
    addMariaDbCompany(QStringLiteral("Buona"), database);
    QFile::setPermissions(dump.optionsFile, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
    start();
    EXPECT_TRUE(logTexts().value(2).startsWith(QStringLiteral(" Il file delle opzioni di MariaDB"))) << logTexts().value(2).toStdString();
}

TEST(DumpArguments, OptionFileFirstThenServerUserAndResult)
{
    const torbackup::BackupSettings settings;
    const torbackup::DumpSettings dump{QStringLiteral("root"), QStringLiteral("/etc/brixola/dump.cnf")};
    const torbackup::BackupLog log(settings, [] { return QDateTime(); });
    const torbackup::CompanyBackup backup(settings, dump, log, QStringLiteral("/srv/Backup/2024-03-15"));
    EXPECT_EQ(backup.dumpArguments(QStringLiteral("db.lan"), 3307, QStringLiteral("ditta")),
              (QStringList{QStringLiteral("--defaults-extra-file=/etc/brixola/dump.cnf"), QStringLiteral("--protocol=TCP"),
                           QStringLiteral("--host=db.lan"), QStringLiteral("--port=3307"), QStringLiteral("--user=root"),
                           QStringLiteral("--single-transaction"),
                           QStringLiteral("--result-file=/srv/Backup/2024-03-15/ditta.SQL"), QStringLiteral("ditta")}));
    const torbackup::DumpSettings noFile{QStringLiteral("root"), {}};
    const torbackup::CompanyBackup bare(settings, noFile, log, QStringLiteral("/w"));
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

    now = now.addSecs(600);
    start();
    EXPECT_EQ(bytes(zip), first);
    EXPECT_EQ(QFileInfo(zip).lastModified(), written);
    EXPECT_EQ(bytes(logFile), log);
}

TEST_F(BackupDayTest, BeforeTheHourYesterdaysArchiveIsMadeUp)
{
    settings.oraInizio = QStringLiteral("25");
    start();
    EXPECT_TRUE(QFileInfo(archive("2024-03-14")).isFile());
    EXPECT_FALSE(QFileInfo::exists(archive("2024-03-15")));
    EXPECT_EQ(entries(archive("2024-03-14")), QStringList{QStringLiteral("Demo.mdb.zip")});
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("Backup/2024-03-15")));

    // Yesterday's is there: nothing more to do before the hour.
    const QStringList log = logTexts();
    start();
    EXPECT_EQ(logTexts(), log);
}

TEST_F(BackupDayTest, TheHourIsAWholeNumberHalvesToEven)
{
    settings.oraInizio = QStringLiteral("21.5"); // 22: at 21:00 it is still early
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
    for (const char* date : {"2024-03-12", "2024-03-10", "2024-03-14", "2024-03-11", "2024-03-13"})
        hosttest::copyFile(folder + QStringLiteral("Parametri/Brixola.mdb"), archive(date));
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
    QVariant addPath;
};

void PrintTo(const HostileRow& c, std::ostream* os) { *os << c.name; }

class HostileRowTest : public BackupDayTest, public ::testing::WithParamInterface<HostileRow> {};

// Only a checked copy of a database that lies in the database folder is archived;
// the original is never zipped in its place.
TEST_P(HostileRowTest, IsLoggedAndNothingOfItIsArchived)
{
    removeCompanies();
    writeFile(QStringLiteral("sala/database/Rotta.mdb"), "not a database, but still the data");
    QDir().mkpath(folder + QStringLiteral("database/cartella.mdb"));
    hosttest::copyFile(folder + QStringLiteral("database/Demo.mdb"), path(QStringLiteral("altrove/Buona.mdb")));
    QFile::link(path(QStringLiteral("altrove/Buona.mdb")), folder + QStringLiteral("database/Link.mdb"));
    QString database = QString::fromUtf8(GetParam().database);
    database.replace(QStringLiteral("%A"), path(QStringLiteral("altrove")));
    const QString access = QStringLiteral("Driver={Microsoft Access Driver (*.mdb)};Dbq=");
    addCompany(QStringLiteral("Ostile"), access, database, QStringLiteral(";Uid=Admin;Pwd=;"), GetParam().addPath);
    addCompany(QStringLiteral("Demo"), access, QStringLiteral("Demo.mdb"), QStringLiteral(";Uid=Admin;Pwd=;"), true);
    start();

    const QStringList log = logTexts();
    ASSERT_EQ(log.size(), 7) << log.join(u'|').toStdString();
    EXPECT_EQ(log.at(1), QStringLiteral(" Inizio backup \"Ostile\""));
    EXPECT_EQ(log.at(3), QStringLiteral(" Fine backup \"Ostile\""));
    EXPECT_EQ(entries(archive("2024-03-15")), QStringList{QStringLiteral("Demo.mdb.zip")});
}

INSTANTIATE_TEST_SUITE_P(
    Rows, HostileRowTest,
    ::testing::Values(HostileRow{"DotInTheDatabaseFolder", ".", true}, HostileRow{"DotAsAPath", ".", false},
                      HostileRow{"DatabaseFolderByPath", "%A/../sala/database", false},
                      HostileRow{"AFileOutside", "/etc/passwd", false},
                      HostileRow{"ADatabaseOutside", "%A/Buona.mdb", QVariant()},
                      HostileRow{"OutByDots", "..\\Parametri\\Brixola.mdb", true},
                      HostileRow{"AFolder", "cartella.mdb", true}, HostileRow{"NotADatabase", "Rotta.mdb", true},
                      HostileRow{"ALinkToOutside", "Link.mdb", true}, HostileRow{"Missing", "Nessuna.mdb", true}),
    [](const ::testing::TestParamInfo<HostileRow>& p) { return std::string(p.param.name); });

TEST_F(BackupDayTest, ACompanyInASubfolderIsArchivedUnderItsPlainName)
{
    removeCompanies();
    QDir().mkpath(folder + QStringLiteral("database/Sub"));
    hosttest::copyFile(folder + QStringLiteral("database/Demo.mdb"), folder + QStringLiteral("database/Sub/Ditta.mdb"));
    addCompany(QStringLiteral("Sotto"), QStringLiteral("Driver={Microsoft Access Driver (*.mdb)};Dbq="),
               QStringLiteral("sub\\Ditta.mdb"), QStringLiteral(";Uid=Admin;Pwd=;"), true);
    start();

    EXPECT_EQ(logTexts(), (QStringList{QStringLiteral(" Avvio Backup"), QStringLiteral(" Inizio backup \"Sotto\""),
                                       QStringLiteral(" Fine backup \"Sotto\""), QStringLiteral(" Fine Backup")}));
    const QString zip = archive("2024-03-15");
    ASSERT_EQ(entries(zip), QStringList{QStringLiteral("Ditta.mdb.zip")});
    ASSERT_TRUE(extract(zip, QStringLiteral("Ditta.mdb.zip"), path(QStringLiteral("Ditta.mdb.zip"))));
    EXPECT_EQ(entries(path(QStringLiteral("Ditta.mdb.zip"))), QStringList{QStringLiteral("Ditta.mdb")});
}

TEST_F(BackupDayTest, ACompanyNameWithLineBreaksWritesOneLogLine)
{
    removeCompanies();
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
    const QString partial = torbackup::BackupRun::partialOf(archive("2024-03-15"));
    writeFile(QStringLiteral("sala/Backup/2024-03-15.zip.part"), "PK\x03\x04 half");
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
    EXPECT_EQ(zip.Test(), 0) << zip.GetZipInfo().toStdString();
}

TEST_F(BackupDayTest, TheArchiveIsReadableByTheOwnerAndTheHallsGroupAlone)
{
    start();
    const auto modeOf = [](const QString& file) {
        struct stat st {};
        EXPECT_EQ(::stat(QFile::encodeName(file).constData(), &st), 0);
        return st.st_mode & 07777;
    };
    const platform::paths::DataAccess access = platform::paths::dataAccessOf(folder);
    EXPECT_EQ(modeOf(archive("2024-03-15")), access.fileMode());
    EXPECT_EQ(modeOf(folder + QStringLiteral("Backup")), access.folderMode());
}

TEST_F(BackupDayTest, AnEmptyCompanyListLeavesAnArchiveWithoutEntries)
{
    removeCompanies();
    start();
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
    settings.pathBackup = folder + QStringLiteral("nessuna/cartella/");
    start();
    EXPECT_EQ(logTexts(), (QStringList{QStringLiteral(" Avvio Backup"),
                                       QStringLiteral(" ERRORE, IMPOSSIBILE TROVARE LA CARTELLA RISERVATA AL BACKUP"),
                                       QStringLiteral(" Fine Backup")}));
}

// The updater was killed halfway: its run row stays and nobody holds its run. The
// log says so once per run and the companies are backed up all the same; while an
// updater runs, its row is no news.
TEST_F(BackupDayTest, AnUpdateThatStoppedHalfwayIsLoggedAndTheBackupGoesOn)
{
    platform::systemdb::openSystemConnection(folder)->execute(
        QStringLiteral("insert into Tidewell (idData, Orario, descrizione) values (?, ?, ?)"),
        {QDate(2024, 3, 14), QStringLiteral("22:40"), QStringLiteral("Installazione degli aggiornamenti in corso")});
    {
        const auto running = platform::systemdb::UpdateRunLock::hold(folder);
        start();
    }
    EXPECT_EQ(logTexts().value(1), QStringLiteral(" Inizio backup \"Sala Giochi Demo\""));
    QFile::remove(archive("2024-03-15"));
    QFile::remove(torbackup::BackupLog(settings, clock()).fileName());

    start();
    const QStringList log = logTexts();
    ASSERT_GE(log.size(), 3);
    EXPECT_EQ(log.at(0), QStringLiteral(" Avvio Backup"));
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
    settings.log = QStringLiteral("0");
    start();
    EXPECT_TRUE(QFileInfo(archive("2024-03-15")).isFile());
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("Backup/log")));
}

} // namespace
