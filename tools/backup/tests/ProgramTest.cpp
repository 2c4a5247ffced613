// bin/TorBackup as a process in a test installation: the settings file of a
// first start, starts that must end at once, and two starts at once.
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

#include <csignal>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

class TorBackupProgramTest : public BackupTest {
protected:
    void SetUp() override
    {
        BackupTest::SetUp();
        hosttest::copyFile(testBinDir() + QStringLiteral("/TorBackup"), folder + QStringLiteral("bin/TorBackup"));
    }
    QString ini() const { return folder + QStringLiteral("bin/backup.ini"); }
    void writeIni(const char* oraInizio) const
    {
        writeFile(QStringLiteral("sala/bin/backup.ini"),
                  QStringLiteral("[Config]\r\npathKestra=%1\r\noraInizio=%2\r\nnumBackup=5\r\nlog=1\r\n")
                      .arg(folder, QLatin1String(oraInizio))
                      .toUtf8());
    }
    std::unique_ptr<QProcess> launch() const
    {
        auto process = std::make_unique<QProcess>();
        process->setProcessChannelMode(QProcess::ForwardedChannels);
        process->start(folder + QStringLiteral("bin/TorBackup"), QStringList{});
        return process;
    }
    int run() const
    {
        auto process = launch();
        EXPECT_TRUE(process->waitForFinished(120000));
        return process->exitStatus() == QProcess::NormalExit ? process->exitCode() : -1;
    }
    // The programs' day: no start crosses midnight.
    const ScopedEnv day{"BRX_CLOCK", "2024-03-15T21:00:00"};
    QString todayArchive() const { return folder + QStringLiteral("Backup/2024-03-15.zip"); }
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
    QDir().mkpath(ini()); // a folder in its place
    EXPECT_NE(run(), 0);
    const QStringList lines = logLines();
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines.at(0).mid(19).startsWith(QStringLiteral(" Impossibile creare il file delle impostazioni")))
        << lines.at(0).toStdString();
}

TEST_F(TorBackupProgramTest, AStartWhileAnotherRunsEndsAtOnce)
{
    writeIni("0");
    const torbackup::RunLock held(folder + QStringLiteral("Backup"));
    ASSERT_EQ(held.state(), torbackup::RunLock::Held);
    EXPECT_EQ(run(), 0);
    EXPECT_FALSE(QFileInfo::exists(todayArchive()));
    EXPECT_TRUE(logLines().isEmpty());
}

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
    const ScopedEnv temporary("TMPDIR", path(QStringLiteral("tmp")));
    QStringList expected{QStringLiteral("Demo.mdb.zip")};
    for (int i = 1; i <= 9; ++i) {
        const QString name = QStringLiteral("Ditta%1.mdb").arg(i);
        hosttest::copyFile(folder + QStringLiteral("database/Demo.mdb"), folder + QStringLiteral("database/") + name);
        addCompany(QStringLiteral("Ditta %1").arg(i), QStringLiteral("Driver={Microsoft Access Driver (*.mdb)};Dbq="),
                   name, QStringLiteral(";Uid=Admin;Pwd=;"), true);
        expected << name + QStringLiteral(".zip");
    }
    expected.sort();
    const auto checkArchive = [&](const QString& when) {
        QProcess test;
        test.start(QStringLiteral("unzip"), {QStringLiteral("-tq"), todayArchive()});
        ASSERT_TRUE(test.waitForFinished(60000));
        EXPECT_EQ(test.exitCode(), 0) << when.toStdString() << test.readAllStandardOutput().toStdString();
        EXPECT_EQ(entries(todayArchive()), expected) << when.toStdString();
    };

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
        if (QFileInfo::exists(todayArchive()))
            checkArchive(QStringLiteral("killed at point %1: ").arg(point));
    }

    QFile::remove(todayArchive());
    EXPECT_EQ(run(), 0);
    ASSERT_TRUE(QFileInfo::exists(todayArchive()));
    checkArchive(QStringLiteral("after the kills: "));
    EXPECT_EQ(QDir(folder + QStringLiteral("Backup")).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("log")});
    EXPECT_TRUE(QDir(folder + QStringLiteral("Backup")).entryList({QStringLiteral("*.part")}, QDir::Files).isEmpty());
    // No copy of a company is left behind by the killed runs.
    QDirIterator copies(path(QStringLiteral("tmp")), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                        QDirIterator::Subdirectories);
    QStringList left;
    while (copies.hasNext()) {
        const QString name = copies.next();
        if (name.contains(QStringLiteral("/snapshot-")))
            left << name;
    }
    EXPECT_TRUE(left.isEmpty()) << left.join(u' ').toStdString();
}

// The archives and the log on one full disk: the day fails with a non-zero
// code, and what the log could not take is on standard error.
TEST_F(TorBackupProgramTest, AFailingDayExitsNonZeroAndSaysSoWithTheLogsDiskFull)
{
    SmallFilesystem disk{512 * 1024};
    ASSERT_TRUE(disk.isMounted());
    QDir().mkpath(disk.path(QStringLiteral("log")));
    QDir(folder + QStringLiteral("Backup")).removeRecursively();
    QDir().mkpath(disk.path(QStringLiteral("Backup")));
    ASSERT_TRUE(QFile::link(disk.path(QStringLiteral("Backup")), folder + QStringLiteral("Backup")));
    writeIni("0");
    disk.fill(0);

    QProcess process;
    process.start(folder + QStringLiteral("bin/TorBackup"), QStringList{});
    ASSERT_TRUE(process.waitForFinished(120000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_NE(process.exitCode(), 0);
    const QString err = QString::fromLocal8Bit(process.readAllStandardError());
    EXPECT_TRUE(err.contains(QStringLiteral("TorBackup: impossibile scrivere il log"))) << err.toStdString();
    EXPECT_TRUE(err.contains(QStringLiteral(" Avvio Backup"))) << err.toStdString();
    EXPECT_TRUE(err.contains(QStringLiteral("TorBackup: Backup del 15/03/2024 NON completato"))) << err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(todayArchive()));
    disk.release();
    QFile::remove(folder + QStringLiteral("Backup"));
}

// A foreign empty file named for the day in a shared backup folder.
TEST_F(TorBackupProgramTest, AForeignFileNamedForTheDayExitsNonZero)
{
    writeIni("0");
    const QString shared = folder + QStringLiteral("Backup");
    ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 01777), 0);
    writeFile(QStringLiteral("sala/Backup/2024-03-15.zip"), "");
    ASSERT_EQ(::chown(QFile::encodeName(todayArchive()).constData(), 65534, 65534), 0);

    QProcess process;
    process.start(folder + QStringLiteral("bin/TorBackup"), QStringList{});
    ASSERT_TRUE(process.waitForFinished(120000));
    EXPECT_NE(process.exitCode(), 0);
    EXPECT_TRUE(QString::fromLocal8Bit(process.readAllStandardError())
                    .startsWith(QStringLiteral("TorBackup: Backup del 15/03/2024 NON completato")));
    EXPECT_EQ(logLines().filter(QStringLiteral("non è un archivio del programma")).size(), 1);
    EXPECT_EQ(QFileInfo(todayArchive()).size(), 0);
}

} // namespace
