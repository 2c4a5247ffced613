// bin/TorBackup as a process in a test installation: the settings file of a
// first start, starts that must end at once, and two starts at once.
#include "tools/backup/BackupRun.h"
#include "tools/backup/RunLock.h"
#include "tools/backup/tests/BackupFixture.h"

#include "platform/host/tests/InstallationCopy.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/SmallFilesystem.h"

#include <QDate>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QDeadlineTimer>
#include <QProcess>

#include <algorithm>
#include <csignal>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

// Runs the program from a copy inside the test installation. launch() and run() start it without
// arguments, and logLines() reads back everything it logged under Backup/log.
class TorBackupProgramTest : public BackupTest {
protected:
    void SetUp() override
    {
        BackupTest::SetUp();
        // The copy comes after the base SetUp, because it goes into the installation folder that
        // the base fixture has prepared.
        hosttest::copyFile(testBinDir() + QStringLiteral("/TorBackup"), folder + QStringLiteral("bin/TorBackup"));
    }
    QString ini() const { return folder + QStringLiteral("bin/backup.ini"); }
    // Writes the settings file with CRLF line ends, with pathKestra set to the installation folder
    // and oraInizio taken from the argument. Every test here that needs a settings file passes
    // "0".
    void writeIni(const char* oraInizio) const
    {
        writeFile(QStringLiteral("sala/bin/backup.ini"),
                  QStringLiteral("[Config]\r\npathKestra=%1\r\noraInizio=%2\r\nnumBackup=5\r\nlog=1\r\n")
                      .arg(folder, QLatin1String(oraInizio))
                      .toUtf8());
    }
    // ForwardedChannels sends the child's output to the test's own output, so
    // readAllStandardError() on this process returns nothing. That is why the tests that check
    // standard error start their own QProcess.
    std::unique_ptr<QProcess> launch() const
    {
        auto process = std::make_unique<QProcess>();
        process->setProcessChannelMode(QProcess::ForwardedChannels);
        process->start(folder + QStringLiteral("bin/TorBackup"), QStringList{});
        return process;
    }
    // Waits up to two minutes. A crash or a kill gives -1, so a test can tell it apart from any
    // exit code the program returns.
    int run() const
    {
        auto process = launch();
        EXPECT_TRUE(process->waitForFinished(120000));
        return process->exitStatus() == QProcess::NormalExit ? process->exitCode() : -1;
    }
    // The programs' day: no start crosses midnight.
    const ScopedEnv day{"BRX_CLOCK", "2024-03-15T21:00:00"};
    // The date matches the BRX_CLOCK value set by the member above. That member is built with the
    // fixture, so it is already in the environment that every child process inherits.
    QString todayArchive() const { return folder + QStringLiteral("Backup/2024-03-15.zip"); }
    // Joins the lines of every file in the log folder. CRLF splits the lines and empty parts are
    // dropped. A missing folder or a file that cannot be opened adds nothing, so the result can be
    // empty.
    QStringList logLines() const
    {
        QStringList lines;
        for (const QFileInfo& file : QDir(folder + QStringLiteral("Backup/log")).entryInfoList(QDir::Files)) {
            QFile f(file.absoluteFilePath());
            if (f.open(QIODevice::ReadOnly))
                lines << QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        }
        return lines;
    }
};

// With no settings file, a start exits 0 and writes the defaults byte for byte, including the keys
// that the test's own writeIni never writes.
TEST_F(TorBackupProgramTest, AFirstStartWritesTheSettingsFile)
{
    EXPECT_EQ(run(), 0);
    QFile f(ini());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QStringLiteral("[Config]\r\npathKestra=%1\r\nserviceUser=\r\noraInizio=20\r\nnumBackup=5\r\n"
                                          "log=1\r\npathBackup=%1Backup/\r\npathSQL=\r\n")
                               .arg(folder)
                               .toUtf8());
}

TEST_F(TorBackupProgramTest, ASettingsFileThatCannotBeMadeIsLoggedAndFails)
{
    // Because a folder sits where the settings file should be, the program cannot create the file.
    QDir().mkpath(ini()); // a folder in its place
    EXPECT_NE(run(), 0);
    const QStringList lines = logLines();
    ASSERT_EQ(lines.size(), 1);
    // Skips the first 19 characters of the line, the part in front of the message, and compares
    // only the message.
    EXPECT_TRUE(lines.at(0).mid(19).startsWith(QStringLiteral(" Impossibile creare il file delle impostazioni")))
        << lines.at(0).toStdString();
}

// Each start that finds the backup folder held says so, with the holder and
// since when; once that is longer than any backup takes, it fails.
struct HeldCase {
    const char* name;
    // Added to the real clock in hours. With 0, the hold looks just begun. With kLongestRunHours +
    // 1, it looks older than any run may last.
    qint64 hoursAfterNow; // the programs' clock, from the real one
    // Each of the three starts must exit with this code.
    int exitCode;
    // Text that must appear in the single standard-error line.
    const char* said;
};

// Lets gtest print the case name instead of the raw bytes of the struct.
void PrintTo(const HeldCase& c, std::ostream* os) { *os << c.name; }

class HeldLockTest : public TorBackupProgramTest, public ::testing::WithParamInterface<HeldCase> {};

// This test process holds the lock itself, so the holder that each start reports is this test's
// own pid.
TEST_P(HeldLockTest, EveryStartSaysSo)
{
    writeIni("0");
    // Held by this process, as "flock TorBackup.lock ..." would hold it.
    const torbackup::RunLock held(folder + QStringLiteral("Backup"));
    ASSERT_EQ(held.state(), torbackup::RunLock::Held);
    // The lock was taken on the real clock, so moving only the programs' clock forward is what
    // makes the hold look old.
    const QDateTime programsNow = QDateTime::currentDateTime().addSecs(GetParam().hoursAfterNow * 3600);
    const ScopedEnv clock("BRX_CLOCK", programsNow.toString(Qt::ISODate).toUtf8());
    const QString holder = QStringLiteral("(processo %1, in corso dal ").arg(::getpid());
    // Three starts in a row check that the lock stays held and that each start reports it again.
    for (int start = 1; start <= 3; ++start) {
        QProcess process;
        process.start(folder + QStringLiteral("bin/TorBackup"), QStringList{});
        ASSERT_TRUE(process.waitForFinished(120000));
        EXPECT_EQ(process.exitCode(), GetParam().exitCode);
        const QString err = QString::fromLocal8Bit(process.readAllStandardError());
        EXPECT_TRUE(err.startsWith(QStringLiteral("TorBackup: Un altro backup tiene il file di blocco"))) << err.toStdString();
        EXPECT_TRUE(err.contains(holder)) << err.toStdString();
        EXPECT_TRUE(err.contains(QString::fromUtf8(GetParam().said))) << err.toStdString();
        // Exactly one newline, so the whole message is one line.
        EXPECT_EQ(err.count(u'\n'), 1) << err.toStdString();
        const QStringList lines = logLines();
        // Each start appends exactly one line, so after start n the log holds n lines.
        EXPECT_EQ(lines.size(), start);
        EXPECT_TRUE(lines.value(start - 1).contains(holder)) << lines.value(start - 1).toStdString();
    }
    // No start wrote an archive while the folder was held.
    EXPECT_TRUE(QDir(folder + QStringLiteral("Backup")).entryList({QStringLiteral("*.zip")}, QDir::Files).isEmpty());
}

// The name generator makes the case name part of each test's name.
INSTANTIATE_TEST_SUITE_P(
    Holders, HeldLockTest,
    ::testing::Values(HeldCase{"JustStarted", 0, 0, "questo avvio termina senza fare nulla"},
                      HeldCase{"PastTheLongestRun", torbackup::BackupRun::kLongestRunHours + 1, 1,
                               "è bloccato, nessun backup finché non termina"}),
    [](const ::testing::TestParamInfo<HeldCase>& p) { return std::string(p.param.name); });

// A run whose dump waits for ever (a table locked on the server) holds the
// backup folder: later starts name it, and fail once it is past the bound.
TEST_F(TorBackupProgramTest, ARunThatHangsIsToldByEveryLaterStart)
{
    writeIni("0");
    // This company's dump runs the fake mariadb-dump found first on PATH.
    addMariaDbCompany(QStringLiteral("Sala MariaDB"), QStringLiteral("bloccata"));
    const QString dumpPid = path(QStringLiteral("dump.pid"));
    writeFile(QStringLiteral("fake/mariadb-dump"),
              QStringLiteral("#!/bin/sh\necho $$ > %1.tmp && mv %1.tmp %1\nexec sleep 3600\n").arg(dumpPid).toUtf8());
    QFile::setPermissions(path(QStringLiteral("fake/mariadb-dump")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    std::unique_ptr<QProcess> hanging;
    {
        // The fake PATH is set only while the hanging run starts. Later starts inherit the normal
        // PATH.
        const ScopedEnv searchPath("PATH", path(QStringLiteral("fake")) + u':' + qEnvironmentVariable("PATH"));
        hanging = launch();
    }
    QDeadlineTimer deadline(120000);
    // Polls in 10 ms steps until the dump has written its pid, the run has ended, or two minutes
    // have passed.
    while (!QFileInfo::exists(dumpPid) && hanging->state() != QProcess::NotRunning && !deadline.hasExpired())
        hanging->waitForFinished(10);
    // If the dump never started, the log is printed to show why.
    ASSERT_TRUE(QFileInfo::exists(dumpPid)) << logLines().join(u'\n').toStdString();
    // Kills the sleeping dump first and then the run, and waits for the run to end.
    const auto stop = [&] {
        QFile pidFile(dumpPid);
        if (pidFile.open(QIODevice::ReadOnly))
            ::kill(pid_t(pidFile.readAll().trimmed().toInt()), SIGKILL);
        ::kill(pid_t(hanging->processId()), SIGKILL);
        hanging->waitForFinished(60000);
    };
    const QString holder = QStringLiteral("(processo %1, in corso dal ").arg(hanging->processId());
    // Two starts on the real clock must exit 0. The third, moved past the bound, must exit 1.
    for (const qint64 hours : {0LL, 0LL, qint64(torbackup::BackupRun::kLongestRunHours) + 1}) {
        const ScopedEnv clock("BRX_CLOCK", QDateTime::currentDateTime().addSecs(hours * 3600).toString(Qt::ISODate).toUtf8());
        QProcess process;
        process.start(folder + QStringLiteral("bin/TorBackup"), QStringList{});
        ASSERT_TRUE(process.waitForFinished(120000));
        const QString err = QString::fromLocal8Bit(process.readAllStandardError());
        EXPECT_TRUE(err.contains(holder)) << err.toStdString();
        EXPECT_EQ(process.exitCode(), hours > 0 ? 1 : 0) << err.toStdString();
    }
    stop();
    // Counted after stop(), each of the three later starts logged the holder once.
    EXPECT_EQ(logLines().filter(holder).size(), 3);
}

// Both starts exit 0, but the log shows only one " Avvio Backup", and a single archive passes
// unzip's integrity test.
TEST_F(TorBackupProgramTest, TwoStartsAtOnceLeaveOneSoundArchive)
{
    writeIni("0");
    auto first = launch();
    auto second = launch();
    ASSERT_TRUE(first->waitForFinished(120000));
    ASSERT_TRUE(second->waitForFinished(120000));
    EXPECT_EQ(first->exitCode(), 0);
    EXPECT_EQ(second->exitCode(), 0);

    QProcess test;
    test.start(QStringLiteral("unzip"), {QStringLiteral("-t"), todayArchive()});
    ASSERT_TRUE(test.waitForFinished(60000));
    EXPECT_EQ(test.exitCode(), 0) << test.readAllStandardOutput().toStdString();
    EXPECT_EQ(entries(todayArchive()), QStringList{QStringLiteral("Demo.mdb.zip")});
    EXPECT_EQ(logLines().filter(QStringLiteral(" Avvio Backup")).size(), 1);
    // Only the log folder is left in Backup, with no working folder from either run.
    EXPECT_EQ(QDir(folder + QStringLiteral("Backup")).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("log")});
}

// kill -9 at twenty points of runs, one after the other as cron would start
// them: an archive named for the day is always whole, with every company, and
// the run after the last kill makes it.
TEST_F(TorBackupProgramTest, AKilledRunNeverLeavesAnArchiveThatIsNotWhole)
{
    writeIni("0");
    // The copies of the companies are made in here.
    QDir().mkpath(path(QStringLiteral("tmp")));
    // The programs make their copies of the companies under TMPDIR, so leftovers can be searched
    // for in this folder.
    const ScopedEnv temporary("TMPDIR", path(QStringLiteral("tmp")));
    QStringList expected{QStringLiteral("Demo.mdb.zip")};
    // Nine copies of Demo.mdb as extra companies make a run long, with many logged steps to kill
    // it at.
    for (int i = 1; i <= 9; ++i) {
        const QString name = QStringLiteral("Ditta%1.mdb").arg(i);
        hosttest::copyFile(folder + QStringLiteral("database/Demo.mdb"), folder + QStringLiteral("database/") + name);
        addCompany(QStringLiteral("Ditta %1").arg(i), QStringLiteral("Driver={Microsoft Access Driver (*.mdb)};Dbq="),
                   name, QStringLiteral(";Uid=Admin;Pwd=;"), true);
        expected << name + QStringLiteral(".zip");
    }
    // Sorted, because the archive's entries are compared with this list as a whole, in order.
    expected.sort();
    // unzip -tq checks every entry's integrity, and the entry list must equal the expected
    // companies exactly.
    const auto checkArchive = [&](const QString& when) {
        QProcess test;
        test.start(QStringLiteral("unzip"), {QStringLiteral("-tq"), todayArchive()});
        ASSERT_TRUE(test.waitForFinished(60000));
        EXPECT_EQ(test.exitCode(), 0) << when.toStdString() << test.readAllStandardOutput().toStdString();
        EXPECT_EQ(entries(todayArchive()), expected) << when.toStdString();
    };

    // Point n kills the run once the log has grown by n lines since the start. For example, point
    // 3 kills after the third new line. A run that ends first is not killed.
    for (int point = 1; point <= 20; ++point) {
        QFile::remove(todayArchive()); // so that the day is due again
        const qsizetype before = logLines().size();
        auto process = launch();
        ASSERT_TRUE(process->waitForStarted());
        QDeadlineTimer deadline(120000);
        while (process->state() == QProcess::Running && logLines().size() < before + point && !deadline.hasExpired())
            process->waitForFinished(1);
        if (process->state() == QProcess::Running)
            ::kill(pid_t(process->processId()), SIGKILL);
        ASSERT_TRUE(process->waitForFinished(60000));
        // A killed run may leave no archive, but any archive it does leave must be whole.
        if (QFileInfo::exists(todayArchive()))
            checkArchive(QStringLiteral("killed at point %1: ").arg(point));
    }

    QFile::remove(todayArchive());
    // A run with no kill must now make the complete archive.
    EXPECT_EQ(run(), 0);
    ASSERT_TRUE(QFileInfo::exists(todayArchive()));
    checkArchive(QStringLiteral("after the kills: "));
    EXPECT_EQ(QDir(folder + QStringLiteral("Backup")).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("log")});
    // No file ending in .part is left in the backup folder.
    EXPECT_TRUE(QDir(folder + QStringLiteral("Backup")).entryList({QStringLiteral("*.part")}, QDir::Files).isEmpty());
    // No copy of a company is left behind by the killed runs.
    QDirIterator copies(path(QStringLiteral("tmp")), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                        QDirIterator::Subdirectories);
    QStringList left;
    while (copies.hasNext()) {
        const QString name = copies.next();
        // Looks for any path containing "/snapshot-", hidden entries included, anywhere under tmp.
        if (name.contains(QStringLiteral("/snapshot-")))
            left << name;
    }
    EXPECT_TRUE(left.isEmpty()) << left.join(u' ').toStdString();
}

// The archives and the log on one full disk: the day fails with a non-zero
// code, and what the log could not take is on standard error.
TEST_F(TorBackupProgramTest, AFailingDayExitsNonZeroAndSaysSoWithTheLogsDiskFull)
{
    // A small mounted filesystem that will hold both the archives and the log.
    SmallFilesystem disk{512 * 1024};
    ASSERT_TRUE(disk.isMounted());
    QDir().mkpath(disk.path(QStringLiteral("log")));
    QDir(folder + QStringLiteral("Backup")).removeRecursively();
    QDir().mkpath(disk.path(QStringLiteral("Backup")));
    // Backup is replaced by a link into the small disk, so the archive and the log folder under it
    // both write there.
    ASSERT_TRUE(QFile::link(disk.path(QStringLiteral("Backup")), folder + QStringLiteral("Backup")));
    writeIni("0");
    disk.fill(0);

    QProcess process;
    process.start(folder + QStringLiteral("bin/TorBackup"), QStringList{});
    ASSERT_TRUE(process.waitForFinished(120000));
    // A normal exit: the failure is reported by the exit code, not by a crash.
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_NE(process.exitCode(), 0);
    const QString err = QString::fromLocal8Bit(process.readAllStandardError());
    // Standard error carries the notice that the log cannot be written, the log line that was
    // lost, and the day's failure.
    EXPECT_TRUE(err.contains(QStringLiteral("TorBackup: impossibile scrivere il log"))) << err.toStdString();
    EXPECT_TRUE(err.contains(QStringLiteral(" Avvio Backup"))) << err.toStdString();
    EXPECT_TRUE(err.contains(QStringLiteral("TorBackup: Backup del 15/03/2024 NON completato"))) << err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(todayArchive()));
    // The disk is released first, and then the link left in the installation is removed.
    disk.release();
    QFile::remove(folder + QStringLiteral("Backup"));
}

// What reaches the log and standard error is one line each, with the reason,
// and no control or format character: a dump's own message (with a
// right-to-left override), a backup folder that cannot be made.
bool isOneLine(const QString& line)
{
    return std::none_of(line.begin(), line.end(), [](QChar c) {
        return c.category() == QChar::Other_Control || c.category() == QChar::Other_Format
            || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
    });
}

struct OneLineCase {
    const char* name;
    bool dumpFails;        // else the backup folder cannot be made
    const char* reason;    // on one line in the log and on standard error
};

void PrintTo(const OneLineCase& c, std::ostream* os) { *os << c.name; }

// One case makes the dump fail with a message full of control characters. The other points the
// backup folder at a path that does not exist.
class OneLineTest : public TorBackupProgramTest, public ::testing::WithParamInterface<OneLineCase> {};

TEST_P(OneLineTest, TheReasonIsOneLineInTheLogAndOnStandardError)
{
    writeIni("0");
    if (GetParam().dumpFails) {
        addMariaDbCompany(QStringLiteral("Sala MariaDB"), QStringLiteral("sala"));
        // The message contains CR LF, an escape sequence and the right-to-left override named
        // above, and the dump exits 2. The expected reason shows the result: "negato riga" has one
        // space where the line break was, and only "[2J" is left of the escape sequence.
        writeFile(QStringLiteral("fake/mariadb-dump"),
                  "#!/bin/sh\nprintf 'mariadb-dump: Got error: 1044: \\342\\200\\256Accesso negato\\r\\n"
                  "riga\\033[2J seconda\\n' >&2\nexit 2\n");
        QFile::setPermissions(path(QStringLiteral("fake/mariadb-dump")),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    } else {
        QFile ini(folder + QStringLiteral("bin/backup.ini"));
        ASSERT_TRUE(ini.open(QIODevice::Append));
        // Appends a pathBackup line after the settings written by writeIni, naming a folder that
        // does not exist.
        ini.write(("pathBackup=" + folder + "nessuna/cartella/\r\n").toUtf8());
    }
    QProcess process;
    {
        // The fake PATH is set only while this start happens, so the child finds the fake dump.
        const ScopedEnv searchPath("PATH", path(QStringLiteral("fake")) + u':' + qEnvironmentVariable("PATH"));
        process.start(folder + QStringLiteral("bin/TorBackup"), QStringList{});
    }
    ASSERT_TRUE(process.waitForFinished(120000));
    EXPECT_EQ(process.exitCode(), 1);
    const QStringList err = QString::fromUtf8(process.readAllStandardError()).split(u'\n', Qt::SkipEmptyParts);
    const QStringList log = logLines();
    SCOPED_TRACE((err + log).join(u'\n').toStdString());
    // %F in the expected reason stands for the installation folder, so the full path can be
    // compared.
    const QString reason = QString::fromUtf8(GetParam().reason).replace(QStringLiteral("%F"), folder);
    // The reason appears exactly once on standard error and exactly once in the log.
    EXPECT_EQ(err.filter(reason).size(), 1);
    EXPECT_EQ(log.filter(reason).size(), 1);
    for (const QString& line : err + log)
        EXPECT_TRUE(isOneLine(line)) << line.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Reasons, OneLineTest,
    ::testing::Values(OneLineCase{"DumpMessage", true,
                                  "mariadb-dump è terminato con il codice 2: mariadb-dump: Got error: 1044: Accesso "
                                  "negato riga [2J seconda"},
                      OneLineCase{"BackupFolderThatCannotBeMade", false,
                                  "IMPOSSIBILE TROVARE LA CARTELLA RISERVATA AL BACKUP \"%Fnessuna/cartella/\": "}),
    [](const ::testing::TestParamInfo<OneLineCase>& p) { return std::string(p.param.name); });

// A foreign empty file named for the day in a shared backup folder.
TEST_F(TorBackupProgramTest, AForeignFileNamedForTheDayExitsNonZero)
{
    writeIni("0");
    const QString shared = folder + QStringLiteral("Backup");
    // World-writable with the sticky bit. In such a folder, only the owner of a file, the owner of
    // the folder or root may rename or delete that file.
    ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 01777), 0);
    writeFile(QStringLiteral("sala/Backup/2024-03-15.zip"), "");
    // The file is given to another user and group, so the program cannot replace it.
    ASSERT_EQ(::chown(QFile::encodeName(todayArchive()).constData(), 65534, 65534), 0);

    QProcess process;
    process.start(folder + QStringLiteral("bin/TorBackup"), QStringList{});
    ASSERT_TRUE(process.waitForFinished(120000));
    EXPECT_NE(process.exitCode(), 0);
    EXPECT_TRUE(QString::fromLocal8Bit(process.readAllStandardError())
                    .startsWith(QStringLiteral("TorBackup: Backup del 15/03/2024 NON completato")));
    // The log names the file as not an archive of the program, exactly once.
    EXPECT_EQ(logLines().filter(QStringLiteral("non è un archivio del programma")).size(), 1);
    // The foreign file is still empty, so the run did not overwrite it.
    EXPECT_EQ(QFileInfo(todayArchive()).size(), 0);
}

} // namespace
