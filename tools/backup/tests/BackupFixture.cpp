/*
 * Sets up each backup test on a fresh copy of the demo installation under the temporary folder's
 * "sala", and gives the tests their shared helpers: one start of a run with the test's clock, the
 * day's log read back, an archive's entries and contents through the unzip tool, and rows written
 * into the suite's aziende table. SetUp fills folder, settings, dump and server, so every helper
 * needs it to have run. The clock reads now each time it is called, so a test that moves now moves
 * every run it starts afterwards.
 */
#include "tools/backup/tests/BackupFixture.h"

#include "tools/backup/BackupRun.h"
#include "tools/backup/ComprimiFile.h"
#include "tools/backup/Snapshots.h"

#include "platform/host/tests/InstallationCopy.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include <sys/stat.h>

void BackupTest::SetUp()
{
    TempDirTest::SetUp();
    // folder ends in '/', so every other path here is made by plain concatenation, e.g. folder +
    // "Backup/".
    folder = path(QStringLiteral("sala")) + u'/';
    hosttest::copyInstallation(folder);
    QDir().mkpath(folder + QStringLiteral("Backup"));
    // Both folder fields point at the Backup folder made just above; tests then change single
    // fields, such as numBackup, oraInizio, log or pathBackup, before they start a run.
    settings = {folder, {}, QStringLiteral("0"), QStringLiteral("5"), QStringLiteral("1"),
                folder + QStringLiteral("Backup/"), folder + QStringLiteral("Backup/")};
    server = MariaDbTestServer::fromEnvironment();
    // The password goes into a [client] option file, not onto a command line; the file is made
    // owner-only right after, since a test below checks that a file others can read is refused.
    const QString options = writeFile(QStringLiteral("dump.cnf"), "[client]\npassword=" + server.password.toUtf8() + "\n");
    QFile::setPermissions(options, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    dump = {server.user, options};
}

void BackupTest::TearDown()
{
    // QDir::rmdir removes only an empty folder, so a snapshot folder that still holds something
    // stays; LeftoverCopyTest empties its own before calling this.
    QDir().rmdir(torbackup::snapshotFolderOf(settings.pathBackup));
    TempDirTest::TearDown();
}

torbackup::Clock BackupTest::clock() const
{
    // Captures this, not a copy of now: each call returns now as it is at that moment.
    return [this] { return now; };
}

void BackupTest::start() const { torbackup::BackupRun(settings, dump, clock()).start(); }

QString BackupTest::archive(const char* date) const
{
    return folder + QStringLiteral("Backup/") + QLatin1String(date) + QStringLiteral(".zip");
}

QStringList BackupTest::logTexts() const
{
    // A BackupLog is built only to learn the file name for the current clock; when the file cannot
    // be opened (log off, or no run yet) the list is empty.
    QFile f(torbackup::BackupLog(settings, clock()).fileName());
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList texts;
    // Every line must begin with the clock's stamp, e.g. "15/03/2024 21:00:00"; the text after it,
    // which starts with a blank, is what the tests compare.
    const QString stamp = now.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    // Lines are split on CRLF only, so a bare \r or \n left in the log stays inside one text and
    // makes the comparisons fail.
    for (const QString& line : QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
        EXPECT_TRUE(line.startsWith(stamp)) << line.toStdString();
        texts << line.mid(stamp.size());
    }
    return texts;
}

QStringList BackupTest::entries(const QString& zip)
{
    QProcess unzip;
    // -Z1 prints one entry name per line; the sort makes comparisons independent of the order in
    // which the entries were added.
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-Z1"), zip});
    EXPECT_TRUE(unzip.waitForFinished(60000));
    QStringList names = QString::fromUtf8(unzip.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    names.sort();
    return names;
}

bool BackupTest::extract(const QString& zip, const QString& entry, const QString& target)
{
    QProcess unzip;
    unzip.setStandardOutputFile(target);
    // unzip -p writes the entry to standard output, which goes to target; the result is true only
    // on a normal exit with code 0.
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), zip, entry});
    return unzip.waitForFinished(60000) && unzip.exitStatus() == QProcess::NormalExit && unzip.exitCode() == 0;
}

void BackupTest::makeWholeArchive(const QString& zip) const
{
    const QString company = path(QStringLiteral("earlier/Demo.mdb.zip"));
    QDir().mkpath(path(QStringLiteral("earlier")));
    // The inner zip is removed first, so ComprimiFile starts from nothing; the result holds
    // Demo.mdb.zip, the shape a run gives one company.
    QFile::remove(company);
    ASSERT_EQ(torbackup::ComprimiFile(folder + QStringLiteral("database/Demo.mdb"), company), 0);
    ASSERT_EQ(torbackup::ComprimiFile(company, zip), 0);
}

unsigned BackupTest::modeOf(const QString& path)
{
    struct stat st {};
    EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &st), 0) << path.toStdString();
    // lstat describes a link itself, not its target; the 07777 mask keeps the permission, setuid,
    // setgid and sticky bits, so a shared folder compares as 01777.
    return st.st_mode & 07777;
}

platform::db::ConnectionPtr BackupTest::openSuite() const
{
    return hosttest::openAccess(folder + QStringLiteral("Parametri/Brixola.mdb"));
}

void BackupTest::addCompany(const QString& name, const QString& connessione, const QString& database,
                            const QString& connessione2, const QVariant& addPath) const
{
    // CodiceAzienda takes the name's first 50 characters; all values are bound as parameters, so
    // names with quotes or line breaks are stored as given.
    openSuite()->execute(QStringLiteral("insert into aziende (CodiceAzienda, NomeEsteso, connessione, Database, "
                                        "connessione2, AddPath) values (?, ?, ?, ?, ?, ?)"),
                         {name.left(50), name, connessione, database, connessione2, addPath});
}

void BackupTest::removeCompanies() const { openSuite()->execute(QStringLiteral("delete from aziende")); }

void BackupTest::addMariaDbCompany(const QString& name, const QString& database, int port) const
{
    // A port of 0 or less means the test server's own port; one test passes 1, where no server is
    // expected to answer.
    addCompany(name,
               QStringLiteral("Driver={MySQL ODBC 5.1 Driver};Server=%1;Port=%2;Database=")
                   .arg(server.host)
                   .arg(port > 0 ? port : server.port),
               database, QStringLiteral("; User=%1;Password=%2;Option=3;").arg(server.user, server.password));
}
