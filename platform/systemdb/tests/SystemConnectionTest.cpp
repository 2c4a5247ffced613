// The system database's opener and its lock, checked against other processes:
// util-linux flock(1) stands for another program of the suite.
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/errors/Error.h"
#include "platform/settings/Settings.h"
#include "platform/systemdb/SystemConnection.h"
#include "platform/systemdb/SystemLock.h"
#include "platform/systemdb/UpdateRunLock.h"
#include "tests/support/TempDirTest.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>

using platform::Error;
using namespace platform::systemdb;

namespace {

// Each test gets a folder with a Licenza.mdb whose Tidewell table holds one row. The lock file
// path is only computed here, so lock files appear only through the code under test or through
// flock(1).
class SystemConnectionTest : public TempDirTest {
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        folder = path(QStringLiteral("inst")) + QLatin1Char('/');
        ASSERT_TRUE(QDir().mkpath(folder));
        database = folder + QStringLiteral("Licenza.mdb");
        lockFile = database + QStringLiteral(".lock");
        QFile empty(database);
        ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
        empty.close();
        auto connection = platform::db::Connection::open(
            QStringLiteral("Driver={Microsoft Access Driver (*.mdb)};Dbq=%1;").arg(database));
        connection->execute(QStringLiteral("create table Tidewell (id counter primary key, descrizione text(100))"));
        // This single row is the count of 1 that TheSharedLockLastsAsLongAsTheConnection expects.
        connection->execute(QStringLiteral("insert into Tidewell (descrizione) values (?)"), {QStringLiteral("x")});
    }

    void TearDown() override
    {
        // Holders still alive are killed here, so a test that fails midway cannot leave a lock
        // held for the next test.
        for (QProcess* holder : holders) {
            holder->kill();
            holder->waitForFinished(5000);
            delete holder;
        }
    }

    // flock(1) with one option set and the lock file, answering without waiting:
    // true when it got the lock.
    bool outsideCanLock(const char* mode) const
    {
        QProcess flock;
        flock.start(QStringLiteral("flock"), {QLatin1String(mode), QStringLiteral("-n"), lockFile,
                                              QStringLiteral("true")});
        EXPECT_TRUE(flock.waitForFinished(10000));
        // With -n, flock(1) exits non-zero at once when the lock is taken; a crash or a failed
        // start also counts as "not locked".
        return flock.exitStatus() == QProcess::NormalExit && flock.exitCode() == 0;
    }

    // Another process holding the lock: a shell takes it with flock(1) on its own
    // descriptor and becomes `sleep`, so the one process that holds it is the one
    // started here, and ending it drops the lock at once.
    QProcess* holdOutside(const char* mode, const QString& file = {})
    {
        auto* holder = new QProcess;
        holders << holder;
        // The lock file is opened on descriptor 9 in append mode, which creates it if it is
        // missing. exec sleep keeps that descriptor in the same process, so killing that process
        // releases the lock.
        holder->start(QStringLiteral("sh"),
                      {QStringLiteral("-c"),
                       QStringLiteral("exec 9>>\"$1\" && flock %1 9 && echo held && exec sleep 60").arg(QLatin1String(mode)),
                       QStringLiteral("sh"), file.isEmpty() ? lockFile : file});
        EXPECT_TRUE(holder->waitForStarted(10000));
        // Waiting for "held" makes sure the lock is taken before the test goes on; otherwise the
        // test could race ahead of the shell.
        EXPECT_TRUE(holder->waitForReadyRead(10000) && holder->readAll().startsWith("held")) << "the lock is not held";
        return holder;
    }

    static void end(QProcess* holder)
    {
        holder->kill();
        holder->waitForFinished(10000);
    }

    QString folder;
    QString database;
    QString lockFile;
    QList<QProcess*> holders;
};

TEST_F(SystemConnectionTest, TheSharedLockLastsAsLongAsTheConnection)
{
    platform::db::ConnectionPtr sistema = openSystemConnection(folder);
    EXPECT_EQ(sistema->scalar(QStringLiteral("select count(*) from Tidewell")).toInt(), 1);
    // A failed -x together with a successful -s shows that the connection holds a shared lock, not
    // an exclusive one.
    EXPECT_FALSE(outsideCanLock("-x"));
    EXPECT_TRUE(outsideCanLock("-s")) << "other programs share it";
    // The returned pointer shares ownership of the connection-and-lock holder, so the lock stays
    // while any copy is alive.
    platform::db::ConnectionPtr copy = sistema;
    sistema.reset();
    EXPECT_FALSE(outsideCanLock("-x")) << "a copy of the pointer still holds it";
    copy.reset();
    EXPECT_TRUE(outsideCanLock("-x"));
}

TEST_F(SystemConnectionTest, ARecordsetLeftOpenNeitherHoldsTheLockNorReachesTheDatabase)
{
    platform::db::ConnectionPtr sistema = openSystemConnection(folder);
    const platform::db::RecordsetPtr rows = sistema->openRecordset(QStringLiteral("select * from Tidewell"));
    sistema.reset();
    EXPECT_TRUE(outsideCanLock("-x"));
    // Releasing the last connection pointer closes the connection even though the recordset still
    // exists, so requery has nothing to reach and throws.
    EXPECT_THROW(rows->requery(), Error);
}

TEST_F(SystemConnectionTest, TheExclusiveCheckFailsWhileAnotherProcessHoldsTheLock)
{
    QProcess* holder = holdOutside("-s");
    try {
        checkExclusiveUse(folder);
        FAIL() << "another process holds the system database";
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), kInUse);
        EXPECT_TRUE(e.description().contains(lockFile)) << e.description().toStdString();
    }
    end(holder);
    EXPECT_NO_THROW(checkExclusiveUse(folder));
    EXPECT_TRUE(outsideCanLock("-x")) << "the check releases what it took";
}

TEST_F(SystemConnectionTest, TheExclusiveCheckMeetsAConnectionOfThisProcessToo)
{
    platform::db::ConnectionPtr sistema = openSystemConnection(folder);
    // flock locks taken on separate opens of the same file conflict even within one process, so
    // this process's own shared lock makes the check fail.
    EXPECT_THROW(checkExclusiveUse(folder), Error);
    sistema.reset();
    EXPECT_NO_THROW(checkExclusiveUse(folder));
}

TEST_F(SystemConnectionTest, AProgramStartedByAHolderDoesNotInheritTheLock)
{
    platform::db::ConnectionPtr sistema = openSystemConnection(folder);
    QProcess child;
    child.start(QStringLiteral("sleep"), {QStringLiteral("60")});
    ASSERT_TRUE(child.waitForStarted(10000));
    // The child was started while the lock was held. Had it inherited the descriptor, the lock
    // would outlive reset() and the check would throw.
    sistema.reset();
    EXPECT_NO_THROW(checkExclusiveUse(folder)) << "the child must not keep the lock after its parent let it go";
    child.kill();
    child.waitForFinished(10000);
}

TEST_F(SystemConnectionTest, TheSharedLockWaitsForAMomentaryExclusiveHolder)
{
    QProcess brief;
    brief.start(QStringLiteral("flock"), {QStringLiteral("-x"), lockFile, QStringLiteral("sleep"),
                                          QStringLiteral("1")});
    ASSERT_TRUE(brief.waitForStarted(10000));
    QElapsedTimer clock;
    clock.start();
    // Polls for up to 5 s until the exclusive holder is in place (a shared probe fails). The open
    // then meets a lock held for about one second, which is within kSharedWaitMs.
    while (outsideCanLock("-s") && clock.elapsed() < 5000)
        QThread::msleep(10);
    EXPECT_NO_THROW(openSystemConnection(folder));
    brief.waitForFinished(10000);
}

TEST_F(SystemConnectionTest, ALastingExclusiveHolderKeepsTheConnectionShut)
{
    // This holder sleeps 60 s, far beyond the 2000 ms wait, so the open ends in kInUse.
    holdOutside("-x");
    try {
        openSystemConnection(folder);
        FAIL() << "the database is held exclusively";
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), kInUse);
    }
}

TEST_F(SystemConnectionTest, AMissingDatabaseFailsAndLeavesNoFileBehind)
{
    const QString empty = path(QStringLiteral("empty")) + QLatin1Char('/');
    ASSERT_TRUE(QDir().mkpath(empty));
    EXPECT_THROW(openSystemConnection(empty), Error);
    // Hidden entries are listed too, so a dot-file left behind by the attempt would also be
    // caught.
    EXPECT_TRUE(QDir(empty).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
}

TEST_F(SystemConnectionTest, TheDatabaseIsFoundInAnyCaseAndItsLockBesideIt)
{
    // After the rename only the upper-case name exists. The lock file takes that spelling because
    // it is the found path with ".lock" appended.
    ASSERT_TRUE(QFile::rename(database, folder + QStringLiteral("LICENZA.MDB")));
    platform::db::ConnectionPtr sistema = openSystemConnection(folder);
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("LICENZA.MDB.lock")));
    EXPECT_FALSE(QFile::exists(database));
}

// The updater's run: held while it runs, gone with it however it ends.
TEST_F(SystemConnectionTest, AnUpdateRunIsHeldUntilItsUpdaterEndsEvenWhenKilled)
{
    EXPECT_FALSE(UpdateRunLock::isHeld(folder));
    {
        const auto run = UpdateRunLock::hold(folder);
        EXPECT_TRUE(UpdateRunLock::isHeld(folder));
        try {
            UpdateRunLock::hold(folder);
            ADD_FAILURE() << "one run at a time";
        } catch (const Error& e) {
            EXPECT_EQ(e.number(), kInUse);
        }
    }
    EXPECT_FALSE(UpdateRunLock::isHeld(folder));

    // Another process takes the run lock as an updater would. Killing it with SIGKILL then shows
    // that the kernel releases the lock without any cleanup code running.
    QProcess* updater = holdOutside("-x", database + QStringLiteral(".update.lock"));
    EXPECT_TRUE(UpdateRunLock::isHeld(folder));
    updater->kill(); // SIGKILL: nothing of the updater runs after it
    ASSERT_TRUE(updater->waitForFinished(10000));
    EXPECT_FALSE(UpdateRunLock::isHeld(folder));
    // The system database's own lock is another matter.
    EXPECT_TRUE(outsideCanLock("-x"));
}

} // namespace
