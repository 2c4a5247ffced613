/*
 * Tests the blocking calls of Process.h and the non-blocking ProcessRun against the test child
 * program. The checks cover exit codes, crashes, arguments passed without a shell, the working
 * folder, standard input, missing programs, time-outs, and that a killed child no longer exists.
 * ProcessRunTest records each finished outcome in a list. Its waits keep the event loop running,
 * because ProcessRun reports only through queued signals.
 */
#include "platform/errors/Error.h"
#include "platform/process/Process.h"
#include "platform/process/ProcessRun.h"
#include "tests/support/TempDirTest.h"

#include <QCoreApplication>
#include <QFile>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <csignal>
#include <cerrno>

using namespace platform::process;

namespace {

const QString kChild = QStringLiteral(BRX_PROCESS_CHILD);

// Gives empty text when the file cannot be opened, so polling loops treat a file not yet written
// as empty.
QString readText(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

} // namespace

class ProcessTest : public TempDirTest {};

TEST_F(ProcessTest, ReturnsTheExitCode)
{
    for (int code : {0, 1, 7, 255})
        EXPECT_EQ(runAndWait(kChild, {QStringLiteral("exit"), QString::number(code)}), code);
}

TEST_F(ProcessTest, ACrashIsNotSuccess)
{
    EXPECT_NE(runAndWait(kChild, {QStringLiteral("crash")}), 0);
}

TEST_F(ProcessTest, ArgumentsArriveIntactWithoutAShell)
{
    const QString out = path(QStringLiteral("args.txt"));
    // Spaces, quotes, shell operators, a wildcard and an empty argument must each arrive
    // unchanged, one per line. Had a shell run the command, its redirection would have created y.
    const QStringList arguments{QStringLiteral("/opt/Varello con spazi/,AZ01"),
                                QStringLiteral("\"MARIO\""),
                                QStringLiteral("a'b"),
                                QStringLiteral("$HOME; rm -rf x && `id` | cat > y"),
                                QStringLiteral("*"),
                                QString()};
    EXPECT_EQ(runAndWait(kChild, QStringList{QStringLiteral("args"), out} + arguments), 0);
    EXPECT_EQ(readText(out), arguments.join(QLatin1Char('\n')) + QLatin1Char('\n'));
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("y"))));
}

TEST_F(ProcessTest, WorkingFolderAndStandardInput)
{
    QByteArray input = "Subject: prova\r\n\r\n";
    input += QByteArray(300000, 'x'); // more than a pipe holds
    // The child opens in.txt relative to its working folder, path(), so the file appears there
    // only if the folder was set.
    EXPECT_EQ(runAndWait(kChild, {QStringLiteral("stdin"), QStringLiteral("in.txt")}, -1, path(), input), 0);
    QFile f(path(QStringLiteral("in.txt")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), input);
}

TEST_F(ProcessTest, StandardInputIsClosedWhenNothingIsGiven)
{
    // A child that reads its input must see the end at once, not wait for ever.
    EXPECT_EQ(runAndWait(kChild, {QStringLiteral("stdin"), path(QStringLiteral("in.txt"))}, 20000), 0);
    EXPECT_TRUE(readText(path(QStringLiteral("in.txt"))).isEmpty());
}

TEST_F(ProcessTest, MissingProgramThrows53)
{
    // Both a missing absolute path and a bare name looked up on the search path must throw
    // FileNotFound, with the program named in the description.
    for (const QString& program : {path(QStringLiteral("nonesiste")), QStringLiteral("brx-no-such-program")}) {
        try {
            runAndWait(program, {});
            ADD_FAILURE() << "no error for " << program.toStdString();
        } catch (const platform::Error& e) {
            EXPECT_EQ(e.number(), platform::Error::FileNotFound);
            EXPECT_TRUE(e.description().contains(program));
        }
    }
    EXPECT_FALSE(startDetached(path(QStringLiteral("nonesiste")), {}));
}

TEST_F(ProcessTest, TimeOutKillsTheChildAndThrows)
{
    const QString pidFile = path(QStringLiteral("pid"));
    try {
        // The child would sleep 60000 ms; the 300 ms limit kills it first.
        runAndWait(kChild, {QStringLiteral("sleep"), pidFile, QStringLiteral("60000")}, 300);
        FAIL() << "no time-out";
    } catch (const platform::Error& e) {
        EXPECT_EQ(e.number(), TimedOut);
    }
    const pid_t pid = readText(pidFile).toInt();
    ASSERT_GT(pid, 0);
    // kill with signal 0 only checks whether the process exists: -1 with ESRCH means the killed
    // child is gone.
    EXPECT_EQ(::kill(pid, 0), -1);
    EXPECT_EQ(errno, ESRCH);
}

TEST_F(ProcessTest, StartDetachedDoesNotWait)
{
    const QString out = path(QStringLiteral("args.txt"));
    ASSERT_TRUE(startDetached(kChild, {QStringLiteral("args"), QStringLiteral("args.txt"), QStringLiteral("x y")}, path()));
    // Polls for at most 200 × 25 ms = 5 s, since startDetached returns before the child writes its
    // file.
    for (int i = 0; i < 200 && readText(out).isEmpty(); ++i)
        QThread::msleep(25);
    EXPECT_EQ(readText(out), QStringLiteral("x y\n"));
}

TEST(Process, CommandLineTextJoinsWithBlanks)
{
    EXPECT_EQ(commandLineText({QStringLiteral("/opt/v/,AZ01")}), QStringLiteral("/opt/v/,AZ01"));
    EXPECT_EQ(commandLineText({QStringLiteral("\"MARIO\""), QStringLiteral("\"db x\"")}),
              QStringLiteral("\"MARIO\" \"db x\""));
    EXPECT_EQ(commandLineText({}), QString());
}

// ---------------------------------------------------------------- runs that do not block

namespace {

// Starts a run and waits for its one outcome while the event loop runs.
struct Outcomes {
    QList<RunOutcome> seen;
    bool waitForOne(int ms)
    {
        // qWaitFor runs the event loop until the list is not empty or ms have passed. The queued
        // finished signal can only arrive through that loop.
        return QTest::qWaitFor([this] { return !seen.isEmpty(); }, ms);
    }
};

} // namespace

class ProcessRunTest : public TempDirTest {
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        QObject::connect(&run, &ProcessRun::finished, [this](const RunOutcome& o) { outcomes.seen.append(o); });
    }
    ProcessRun run;
    Outcomes outcomes;
};

TEST_F(ProcessRunTest, ReportsTheExitCodeAfterStartReturned)
{
    ASSERT_TRUE(run.start(kChild, {QStringLiteral("exit"), QStringLiteral("3")}, 20000));
    EXPECT_TRUE(run.isRunning());
    EXPECT_FALSE(run.start(kChild, {QStringLiteral("exit"), QStringLiteral("0")}, 20000)); // one at a time
    ASSERT_TRUE(outcomes.waitForOne(20000));
    ASSERT_EQ(outcomes.seen.size(), 1);
    EXPECT_EQ(outcomes.seen[0].errorNumber, 0);
    EXPECT_EQ(outcomes.seen[0].exitCode, 3);
    // Exit code 3 is an ordinary end with errorNumber 0, yet it is not success, because
    // succeeded() also needs exit code 0.
    EXPECT_FALSE(outcomes.seen[0].succeeded());
    EXPECT_FALSE(run.isRunning());

    ASSERT_TRUE(run.start(kChild, {QStringLiteral("exit"), QStringLiteral("0")}, 20000));
    // The same run object accepts a new start once the first outcome has been reported.
    ASSERT_TRUE(QTest::qWaitFor([this] { return outcomes.seen.size() == 2; }, 20000));
    EXPECT_TRUE(outcomes.seen[1].succeeded());
}

TEST_F(ProcessRunTest, TheEventLoopRunsWhileTheProgramDoes)
{
    int ticks = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&ticks] { ++ticks; });
    tick.start(20);
    ASSERT_TRUE(run.start(kChild, {QStringLiteral("sleep"), path(QStringLiteral("pid")), QStringLiteral("400")}, 20000));
    ASSERT_TRUE(outcomes.waitForOne(20000));
    // A 20 ms timer over a 400 ms child would tick about 20 times if the loop ran the whole time;
    // at least 5 ticks show it was not blocked.
    EXPECT_GE(ticks, 5);
    EXPECT_TRUE(outcomes.seen[0].succeeded());
}

TEST_F(ProcessRunTest, AMissingProgramIs53)
{
    ASSERT_TRUE(run.start(path(QStringLiteral("nonesiste")), {}, 20000));
    EXPECT_TRUE(outcomes.seen.isEmpty()); // never inside start()
    ASSERT_TRUE(outcomes.waitForOne(20000));
    EXPECT_EQ(outcomes.seen[0].errorNumber, platform::Error::FileNotFound);
    EXPECT_TRUE(outcomes.seen[0].description.contains(path(QStringLiteral("nonesiste"))));
}

TEST_F(ProcessRunTest, TheTimeOutKillsTheProgram)
{
    const QString pidFile = path(QStringLiteral("pid"));
    ASSERT_TRUE(run.start(kChild, {QStringLiteral("sleep"), pidFile, QStringLiteral("60000")}, 300));
    ASSERT_TRUE(outcomes.waitForOne(20000));
    EXPECT_EQ(outcomes.seen[0].errorNumber, TimedOut);
    const pid_t pid = readText(pidFile).toInt();
    ASSERT_GT(pid, 0);
    EXPECT_EQ(::kill(pid, 0), -1);
    EXPECT_EQ(errno, ESRCH);
}

TEST_F(ProcessRunTest, ACrashIsReported)
{
    ASSERT_TRUE(run.start(kChild, {QStringLiteral("crash")}, 20000));
    ASSERT_TRUE(outcomes.waitForOne(20000));
    // The child raises SIGKILL on itself, which QProcess reports as a crash exit.
    EXPECT_EQ(outcomes.seen[0].errorNumber, -1);
    EXPECT_FALSE(outcomes.seen[0].succeeded());
}

TEST_F(ProcessRunTest, DestroyingTheRunKillsTheProgramWithoutAnOutcome)
{
    const QString pidFile = path(QStringLiteral("pid"));
    pid_t pid = 0;
    {
        ProcessRun own;
        bool reported = false;
        QObject::connect(&own, &ProcessRun::finished, [&reported](const RunOutcome&) { reported = true; });
        ASSERT_TRUE(own.start(kChild, {QStringLiteral("sleep"), pidFile, QStringLiteral("60000")}, -1));
        ASSERT_TRUE(QTest::qWaitFor([&] { return readText(pidFile).toInt() > 0; }, 20000));
        pid = readText(pidFile).toInt();
        // Lets any queued outcome be delivered, so the check below would catch one.
        QCoreApplication::processEvents();
        EXPECT_FALSE(reported);
    }
    // The destructor at the end of the block killed the child and waited for it, so no process
    // with its pid remains.
    EXPECT_EQ(::kill(pid, 0), -1);
}
