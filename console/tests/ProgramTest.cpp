// Amministrazione run as a program on copies of the tests' installation, and the
// system lock it holds while it runs.
#include "console/tests/ConsoleFixture.h"
#include "platform/host/tests/InstallationCopy.h"
#include "tests/support/Shots.h"
#include "tests/support/StubRuns.h"
#include "tests/support/ToolRun.h"

#include <QElapsedTimer>
#include <QDateTime>
#include <QFile>
#include <QImage>
#include <QProcess>

namespace {

// Outcome of one run of the program. ready and ended never both become true, since run stops
// waiting at whichever comes first. exitCode stays -1 unless the process ended by itself with a
// normal exit.
struct RunResult {
    bool ready = false; // the start-up reached "Inserire Utente e password"
    bool ended = false;
    int exitCode = -1;
    QStringList boxes; // "title|text" of each box, CR as \r
    // Standard output and error merged, as collected until the wait loop stopped; after a ready
    // start-up, nothing written later is read.
    QString output;
};

class ProgramTest : public ConsoleTest {
protected:
    // Builds the environment for each child process: the offscreen platform, settings under the
    // test folder, and BRX_UI_SCRIPT, BRX_UI_LOG and BRX_STUB_ARGS_FILE pointed at files there.
    // The program's info logging is turned on so that run and the tests can find its start-up
    // messages in the output.
    QProcessEnvironment environment()
    {
        // The answers file is rewritten empty on each call, so no answer from an earlier run
        // carries over.
        writeFile(QStringLiteral("answers.txt"), {});
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), path(QStringLiteral("settings")));
        env.insert(QStringLiteral("BRX_UI_SCRIPT"), path(QStringLiteral("answers.txt")));
        env.insert(QStringLiteral("BRX_UI_LOG"), path(QStringLiteral("boxes.log")));
        env.insert(QStringLiteral("BRX_STUB_ARGS_FILE"), path(QStringLiteral("args.txt")));
        env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("brixola.amministrazione.info=true"));
        return env;
    }

    // Starts the program and waits until its start-up is over or it has ended;
    // `whileReady` runs while it is still running, then it is stopped.
    RunResult run(const QString& program, const QStringList& arguments, const std::function<void()>& whileReady = {})
    {
        RunResult result;
        QProcess console;
        console.setProcessEnvironment(environment());
        // Merged channels let Qt's logging, which goes to standard error, reach readAll together
        // with standard output.
        console.setProcessChannelMode(QProcess::MergedChannels);
        console.start(program, arguments);
        if (!console.waitForStarted(10000)) {
            ADD_FAILURE() << "the console did not start: " << console.errorString().toStdString();
            return result;
        }
        QElapsedTimer clock;
        clock.start();
        // Polls in 100 ms slices for up to 60 seconds; a console that neither finishes its
        // start-up nor ends by then is stopped below with both ready and ended left false.
        while (clock.elapsed() < 60000) {
            if (console.waitForReadyRead(100))
                result.output += QString::fromLocal8Bit(console.readAll());
            // The marker is searched in the accumulated text, so it is found even when it arrives
            // split across two reads.
            if (result.output.contains(QLatin1String("start-up complete"))) {
                result.ready = true;
                if (whileReady)
                    whileReady();
                break;
            }
            // Once the process has ended, whatever it wrote last is read one more time so the
            // output is complete.
            if (console.state() == QProcess::NotRunning) {
                result.output += QString::fromLocal8Bit(console.readAll());
                result.ended = true;
                // A crash or kill gives -1, because QProcess's exit code carries no meaning for an
                // abnormal exit.
                result.exitCode = console.exitStatus() == QProcess::NormalExit ? console.exitCode() : -1;
                break;
            }
        }
        // The program is always left stopped: terminate first, then kill if it is still running
        // after ten seconds.
        if (console.state() != QProcess::NotRunning) {
            console.terminate();
            if (!console.waitForFinished(10000)) {
                console.kill();
                console.waitForFinished(10000);
            }
        }
        // The box log is read only after the process has stopped, so boxes shown during its
        // shutdown are included too.
        result.boxes = loggedBoxes();
        return result;
    }

    // Returns the logged boxes in their order, keeping only lines that start with box| and
    // dropping that tag; a missing log gives an empty list.
    QStringList loggedBoxes()
    {
        QFile log(path(QStringLiteral("boxes.log")));
        QStringList lines;
        if (log.open(QIODevice::ReadOnly)) {
            for (const QString& line : QString::fromUtf8(log.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
                if (line.startsWith(QLatin1String("box|")))
                    lines << line.mid(4);
            }
        }
        return lines;
    }

    // True when this moment no other process holds the system lock.
    bool systemLockFree()
    {
        // flock -xn fails at once instead of waiting when the lock is held, so exit code 0 means
        // an exclusive lock could be taken, held while true ran, and released.
        return runTool(QStringLiteral("flock"), {QStringLiteral("-xn"), folder + QStringLiteral("Licenza.mdb.lock"),
                                                 QStringLiteral("true")})
                   .exitCode
            == 0;
    }
};

// The copy sits in bin under the installation, so with no argument its folder comes from the
// parent of bin. The lock is probed from whileReady, while the console is still running.
TEST_F(ProgramTest, FromTheBinFolderWithoutArgumentsItReachesTheLoginAndHoldsTheSystemLock)
{
    hosttest::copyFile(QStringLiteral(BRX_AMMINISTRAZIONE), folder + QStringLiteral("bin/Amministrazione"));
    bool lockedWhileRunning = false;
    const RunResult result = run(folder + QStringLiteral("bin/Amministrazione"), {},
                                 [&] { lockedWhileRunning = !systemLockFree(); });
    EXPECT_TRUE(result.ready) << result.output.toStdString();
    EXPECT_TRUE(result.boxes.isEmpty()) << result.boxes.join(QLatin1Char('\n')).toStdString();
    // folder ends with a slash, as the paths built on it show, so the logged folder must include
    // that slash.
    EXPECT_TRUE(result.output.contains(QStringLiteral("program folder \"") + folder + QLatin1Char('"')))
        << result.output.toStdString();
    EXPECT_TRUE(lockedWhileRunning) << "an exclusive lock was granted while the console ran";
    // Probed after run has stopped the process, possibly through terminate, so the lock must not
    // outlive it.
    EXPECT_TRUE(systemLockFree()) << "the lock outlived the console";
}

TEST_F(ProgramTest, AFolderArgumentWithoutItsSlashWorksFromAnywhere)
{
    // altrove is not a bin folder, so only the argument, given without its trailing slash, can
    // lead the program to the installation.
    const QString program = path(QStringLiteral("altrove/Amministrazione"));
    hosttest::copyFile(QStringLiteral(BRX_AMMINISTRAZIONE), program);
    const RunResult result = run(program, {path(QStringLiteral("inst"))});
    EXPECT_TRUE(result.ready) << result.output.toStdString();
    EXPECT_TRUE(result.boxes.isEmpty()) << result.boxes.join(QLatin1Char('\n')).toStdString();
}

TEST_F(ProgramTest, OutsideABinFolderItShowsTheWrongFolderBoxAndExitsNonZero)
{
    // Programmi is not named bin and no argument is given, so no program folder can be derived.
    const QString program = path(QStringLiteral("Programmi/Amministrazione"));
    hosttest::copyFile(QStringLiteral(BRX_AMMINISTRAZIONE), program);
    const RunResult result = run(program, {});
    EXPECT_TRUE(result.ended) << result.output.toStdString();
    EXPECT_NE(result.exitCode, 0);
    // The backslashes are literal here: the log writes each carriage return as the two characters
    // \r, unlike the real carriage returns StartupTest compares.
    EXPECT_EQ(result.boxes, QStringList{QStringLiteral("Errore|Attenzione! percorso programma errato\\r\\rCreare un "
                                                       "link al programma di amministrazione e impostare come "
                                                       "parametro il percorso corretto.")});
}

TEST_F(ProgramTest, WithoutTheMenuDatabaseItsBoxAndANonZeroExitCreatingNothing)
{
    hosttest::copyFile(QStringLiteral(BRX_AMMINISTRAZIONE), folder + QStringLiteral("bin/Amministrazione"));
    // With Menu.mdb removed, the start-up must fail while opening the databases. The file must not
    // be recreated, and the failing exit must still release the lock.
    ASSERT_TRUE(QFile::remove(folder + QStringLiteral("Parametri/Menu.mdb")));
    const RunResult result = run(folder + QStringLiteral("bin/Amministrazione"), {});
    EXPECT_TRUE(result.ended) << result.output.toStdString();
    EXPECT_NE(result.exitCode, 0);
    ASSERT_EQ(result.boxes.size(), 1) << result.boxes.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(result.boxes.first().startsWith(QStringLiteral("Errore|Si è verificato un errore nella funzione: "
                                                               "ApriDatabase\\r\\rPercorso programma: ")
                                                + folder));
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("Parametri/Menu.mdb")));
    EXPECT_TRUE(systemLockFree());
}

TEST_F(ProgramTest, Type6StartsItsProgramAndTheConsoleEndsWithZeroDroppingTheLock)
{
    // The stub program is copied to bin/Tidewell, the name passed to the console driver as its
    // third argument.
    hosttest::copyFile(QStringLiteral(BRX_STUB_PROGRAM), folder + QStringLiteral("bin/Tidewell"));
    QProcess driver;
    driver.setProcessEnvironment(environment());
    driver.start(QStringLiteral(BRX_CONSOLE_DRIVER), {folder, QStringLiteral("ADMIN"), QStringLiteral("Tidewell")});
    // The driver prints ready once it is set up and then waits for the go line written below;
    // meanwhile the lock is expected to be held.
    ASSERT_TRUE(driver.waitForReadyRead(30000)) << driver.readAllStandardError().toStdString();
    ASSERT_TRUE(driver.readAllStandardOutput().startsWith("ready"));
    EXPECT_FALSE(systemLockFree());

    // After go, the driver must end on its own with code 0, and the lock must be free.
    driver.write("go\n");
    ASSERT_TRUE(driver.waitForFinished(30000));
    EXPECT_EQ(driver.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(driver.exitCode(), 0);
    EXPECT_TRUE(systemLockFree());
    // The stub records each run's arguments in args.txt. Exactly one run is expected, within 20
    // seconds, whose single argument is the program folder followed by a comma.
    EXPECT_EQ(waitForStubRuns(path(QStringLiteral("args.txt")), 1, 20000),
              QList<QStringList>{QStringList{folder + QLatin1Char(',')}});
    EXPECT_TRUE(loggedBoxes().isEmpty()) << loggedBoxes().join(QLatin1Char('\n')).toStdString();
}

} // namespace

namespace {

// Uses a real X server through xvfb-run and removes the answers script, so the screenshot driver's
// own steps perform the login. Two active sessions are first added to the Connessioni table of
// Licenza.mdb.
TEST_F(ProgramTest, UnderXvfbTheLoginOpensTheConsoleWindow)
{
    const QString shot = shotFile(path(), QStringLiteral("amministrazione.png"));
    const auto sistema = hosttest::openAccess(folder + QStringLiteral("Licenza.mdb"));
    // Sessions are dated 8 October 2025 at 9:30, and the clock set below is 10:00 that same day,
    // so they count as today's.
    for (const char* user : {"ANNA", "BRUNO"})
        sistema->execute(QStringLiteral("insert into Connessioni (NomePc, NomeUtente, IndirizzoIp, dataInizio, oraInizio, "
                                        "oraFine, attiva) values (?, ?, ?, ?, ?, ?, ?)"),
                         {QStringLiteral("CASSA-") + QLatin1String(user), QLatin1String(user),
                          QStringLiteral("192.168.1.20"), QDateTime(QDate(2025, 10, 8), QTime(9, 30)), QStringLiteral("DEMO"),
                          QStringLiteral("PC"), true});
    QProcessEnvironment env = environment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("BRX_CLOCK"), QStringLiteral("2025-10-08T10:00:00")); // the sessions are today's
    env.remove(QStringLiteral("BRX_UI_SCRIPT"));
    // Runs the driver under xvfb-run on a free display (-a) with a 1280x800 screen. exitCode is
    // set only when xvfb-run ends normally within two minutes; standard error is kept for the
    // failure message.
    const ToolRun run = [&] {
        QProcess xvfb;
        xvfb.setProcessEnvironment(env);
        xvfb.start(QStringLiteral("/usr/bin/xvfb-run"),
                   {QStringLiteral("-a"), QStringLiteral("-s"), QStringLiteral("-screen 0 1280x800x24"),
                    QStringLiteral(BRX_CONSOLE_SHOTS), folder, shot});
        ToolRun result;
        if (xvfb.waitForFinished(120000) && xvfb.exitStatus() == QProcess::NormalExit)
            result.exitCode = xvfb.exitCode();
        result.err = xvfb.readAllStandardError();
        return result;
    }();
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QImage image(shot);
    ASSERT_FALSE(image.isNull());
    // A width of 1280 shows the picture is a grab of the whole virtual screen.
    EXPECT_EQ(image.width(), 1280);
    // The lock must be free again once the driver has ended.
    EXPECT_TRUE(systemLockFree());
}

} // namespace
