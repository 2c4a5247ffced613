// Varello run as a program on a test installation: the pending installer, the
// repair of an unregistered host library, the fixed folder of "Runtime", and
// databases that are missing or damaged.
#include "platform/components/ComponentRegistry.h"
#include "platform/host/tests/InstallationCopy.h"
#include "platform/settings/Settings.h"
#include "shell/tests/ShellFixture.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>


namespace {

// Runs the built Varello program as a child process on a copy of the installation, and judges each
// run by its output and the boxes it logs. Before each test the fixture copies the program, the
// marker regsvr32 and the host library into bin, registers the library, and cuts the menu
// database's version table down to the host library's row. run() starts the program offscreen,
// with its settings, scripted answers and box log kept in the test folder. It then waits until the
// output reports the login window, the process ends, or three minutes pass, and kills the program
// in the last case. Registration changes happen in other processes, so the tests poll the registry
// for them.
const QString kHost = QStringLiteral("BrixoApplicazione.Applicazione");

// What one run left behind: whether it reached the login or ended, its exit code, its logged boxes
// and its merged output.
struct RunResult {
    bool reachedLogin = false;
    bool ended = false;
    int exitCode = -1;
    QStringList boxes; // "title|text" of each box, CR as \r
    QString output;
};

class VarelloProcessTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        // A fatal failure inside a helper returns only from that helper. This macro stops the test
        // as well when the library could not be registered.
        ASSERT_NO_FATAL_FAILURE(installProgram(folder));
    }

    // The program, the registration program and the host library, registered;
    // the component check keeps to the host library's row, the one library there.
    void installProgram(const QString& programFolder)
    {
        hosttest::openAccess(programFolder + QStringLiteral("Parametri/Menu.mdb"))
            ->execute(QStringLiteral("delete * from versionidll where nomedll<>?"),
                      {QStringLiteral("BrixoApplicazione.dll")});
        const QString target = programFolder + QStringLiteral("bin/");
        hosttest::copyFile(QStringLiteral(BRX_VARELLO), target + QStringLiteral("Varello"));
        hosttest::copyFile(QStringLiteral(BRX_REGSVR32), target + QStringLiteral("regsvr32"));
        hosttest::copyFile(QStringLiteral(BRX_HOST_LIBRARY), target + QStringLiteral("BrixoApplicazione.so"));
        ASSERT_EQ(platform::components::registerLibrary(target + QStringLiteral("BrixoApplicazione.so"), false),
                  platform::components::RegistrationResult::Done);
    }

    bool hostRegistered() const
    {
        // The host counts as registered when the registry of bin names a library for its progId.
        return !platform::components::ComponentRegistry(bin).libraryFor(kHost).isEmpty();
    }

    // Polls every 50 ms for up to two minutes until the registration matches wanted, and returns
    // false on timeout.
    bool waitForRegistration(bool wanted) const
    {
        QElapsedTimer clock;
        clock.start();
        while (hostRegistered() != wanted) {
            if (clock.elapsed() > 120000)
                return false;
            QThread::msleep(50);
        }
        return true;
    }

    RunResult run(const QStringList& arguments = {}, const QString& programFolder = {},
            const QList<std::pair<QString, QString>>& environment = {})
    {
        // The box log is removed and the answer script emptied before every run, so boxes and
        // answers from an earlier run cannot leak in.
        const QString log = path(QStringLiteral("boxes.log"));
        QFile::remove(log);
        writeFile(QStringLiteral("answers.txt"), {});
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Offscreen needs no display, and XDG_CONFIG_HOME keeps the program's settings in the test
        // folder. The logging rule turns on the start-up category's info messages, where the loop
        // below looks for the login window.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), path(QStringLiteral("settings")));
        env.insert(QStringLiteral("BRX_UI_SCRIPT"), path(QStringLiteral("answers.txt")));
        env.insert(QStringLiteral("BRX_UI_LOG"), log);
        env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("brixola.varello.startup.info=true"));
        // The caller's variables are inserted last, so they override the ones above.
        for (const auto& [name, value] : environment)
            env.insert(name, value);

        QProcess varello;
        varello.setProcessEnvironment(env);
        // Merging the channels puts stderr, where Qt writes log messages, into the same output the
        // loop reads.
        varello.setProcessChannelMode(QProcess::MergedChannels);
        varello.start((programFolder.isEmpty() ? folder : programFolder) + QStringLiteral("bin/Varello"), arguments);
        RunResult result;
        if (!varello.waitForStarted(10000)) {
            ADD_FAILURE() << "Varello did not start: " << varello.errorString().toStdString();
            return result;
        }
        // Idle, a start takes half a second; on a machine whose disk others keep
        // busy, reading the program's libraries and fonts back can take a minute.
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 180000) {
            // Output is read in 100 ms slices. The login check runs on everything read so far, so
            // a message split across two reads is still found.
            if (varello.waitForReadyRead(100))
                result.output += QString::fromLocal8Bit(varello.readAll());
            if (result.output.contains(QLatin1String("login window"))) {
                result.reachedLogin = true;
                break;
            }
            // Once the process has stopped, the rest of its output is read once more. A crash
            // leaves exitCode at -1, because the exit code means something only after a normal
            // exit.
            if (varello.state() == QProcess::NotRunning) {
                result.output += QString::fromLocal8Bit(varello.readAll());
                result.ended = true;
                result.exitCode = varello.exitStatus() == QProcess::NormalExit ? varello.exitCode() : -1;
                break;
            }
        }
        // A program still running, whether at the login or past the time limit, is killed, so no
        // program outlives its run.
        if (varello.state() != QProcess::NotRunning) {
            varello.kill();
            varello.waitForFinished(10000);
        }
        // Only lines starting "box|" describe boxes. Cutting the prefix leaves "title|text".
        for (const QString& line : readFile(log).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            if (line.startsWith(QLatin1String("box|")))
                result.boxes << line.mid(4);
        }
        return result;
    }
};

TEST_F(VarelloProcessTest, AWaitingUpdateStartsTheInstallerWithTheProgramFolderWithoutWaiting)
{
    installMarker(QStringLiteral("utility"));
    writeFile(QStringLiteral("inst/temp/Tidewell.exe.zip"), "PK");
    // The variable is passed to the marker installer so that it is still at work when the checks
    // below are made.
    const RunResult result = run({}, {}, {{QStringLiteral("BRX_MARKER_SLEEP_MS"), QStringLiteral("8000")}});
    EXPECT_TRUE(result.reachedLogin) << result.output.toStdString();
    EXPECT_TRUE(result.boxes.isEmpty()) << result.boxes.join(QLatin1Char('\n')).toStdString();
    ASSERT_TRUE(waitForFile(bin + QStringLiteral("utility.started")));
    EXPECT_EQ(readFile(bin + QStringLiteral("utility.started")), folder + QLatin1Char('\n'));
    // The installer is still at work: the start-up did not wait for it.
    EXPECT_FALSE(QFile::exists(bin + QStringLiteral("utility.finished")));
}

TEST_F(VarelloProcessTest, WithoutTheArchiveNoInstallerStarts)
{
    installMarker(QStringLiteral("utility"));
    const RunResult result = run();
    EXPECT_TRUE(result.reachedLogin) << result.output.toStdString();
    EXPECT_FALSE(QFile::exists(bin + QStringLiteral("utility.started")));
}

TEST_F(VarelloProcessTest, AnUnregisteredHostIsRegisteredByTheFirstRunAndTheNextReachesTheLogin)
{
    // With the host's entry removed, the first run shows error 91 and exits with code 0. The
    // re-registration it starts can finish after the program has ended, so the test waits for it
    // before the second run.
    platform::components::ComponentRegistry(bin).remove({kHost});
    ASSERT_FALSE(hostRegistered());

    const RunResult first = run();
    EXPECT_TRUE(first.ended) << first.output.toStdString();
    EXPECT_EQ(first.exitCode, 0);
    EXPECT_EQ(first.boxes, QStringList{QStringLiteral("Varello|91 Variabile oggetto o variabile del blocco With non impostata")});
    ASSERT_TRUE(waitForRegistration(true));

    const RunResult second = run();
    EXPECT_TRUE(second.reachedLogin) << second.output.toStdString();
    EXPECT_TRUE(second.boxes.isEmpty()) << second.boxes.join(QLatin1Char('\n')).toStdString();
}

// One database case: the test name, the file's path under the program folder, and whether the file
// is rewritten with junk or left missing.
struct BrokenCase {
    const char* name;
    const char* file;
    bool corrupt; // else missing
};
void PrintTo(const BrokenCase& c, std::ostream* os) { *os << c.name; }

class BrokenDatabaseTest : public VarelloProcessTest, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(BrokenDatabaseTest, TheStartUpEndsAfterOneBoxWithoutCrashing)
{
    const QString file = folder + QLatin1String(GetParam().file);
    QFile::remove(file);
    if (GetParam().corrupt)
        writeFile(QStringLiteral("inst/") + QLatin1String(GetParam().file), QByteArray(8192, '\x5a'));
    const RunResult result = run();
    EXPECT_TRUE(result.ended) << result.output.toStdString();
    EXPECT_EQ(result.exitCode, 0) << result.output.toStdString();
    EXPECT_EQ(result.boxes.size(), 1) << result.boxes.join(QLatin1Char('\n')).toStdString();
    // The program must end cleanly after one box, and the name QuadroVerbaPassoX must appear
    // neither in its output nor in any box.
    EXPECT_FALSE(result.output.contains(QStringLiteral("QuadroVerbaPassoX")));
    EXPECT_FALSE(result.boxes.join(QLatin1Char('\n')).contains(QStringLiteral("QuadroVerbaPassoX")));
}

INSTANTIATE_TEST_SUITE_P(Files, BrokenDatabaseTest,
                         ::testing::Values(BrokenCase{"MissingLicenza", "Licenza.mdb", false},
                                           BrokenCase{"CorruptLicenza", "Licenza.mdb", true},
                                           BrokenCase{"MissingBrixola", "Parametri/Brixola.mdb", false},
                                           BrokenCase{"MissingMenu", "Parametri/Menu.mdb", false},
                                           BrokenCase{"CorruptMenu", "Parametri/Menu.mdb", true}),
                         [](const auto& param) { return std::string(param.param.name); });

// Without the system database the program ends, and the host library is unregistered in another
// process, so the test polls for it.
TEST_F(VarelloProcessTest, ASystemDatabaseThatCannotBeOpenedUnregistersTheHostLibrary)
{
    QFile::remove(folder + QStringLiteral("Licenza.mdb"));
    const RunResult result = run();
    EXPECT_TRUE(result.ended);
    EXPECT_TRUE(waitForRegistration(false));
}

TEST_F(VarelloProcessTest, RuntimeWorksOnTheFixedFolderAndWritesTheVersionsBack)
{
    // The fixed folder is a second installation set up like the first. Both menus start at version
    // 0.000.001, so any write-back shows, and the Avvio CartellaFissa setting names that folder.
    const QString fixed = path(QStringLiteral("fixed")) + QLatin1Char('/');
    ASSERT_NO_FATAL_FAILURE(hosttest::copyInstallation(fixed));
    ASSERT_NO_FATAL_FAILURE(installProgram(fixed));
    for (const QString& menu : {folder, fixed})
        hosttest::openAccess(menu + QStringLiteral("Parametri/Menu.mdb"))
            ->execute(QStringLiteral("update versionidll set Versione=?"), {QStringLiteral("0.000.001")});
    platform::settings::SaveSetting(QStringLiteral("Varello"), QStringLiteral("Avvio"), QStringLiteral("CartellaFissa"),
                                    fixed);

    const auto versionIn = [](const QString& programFolder) {
        return hosttest::openAccess(programFolder + QStringLiteral("Parametri/Menu.mdb"))
            ->scalar(QStringLiteral("select Versione from versionidll"))
            .toString();
    };
    // "Runtime extra" is more than one word, so the program keeps to its own folder and the
    // versions are left as they are.
    const RunResult several = run({QStringLiteral("Runtime"), QStringLiteral("extra")});
    EXPECT_TRUE(several.reachedLogin) << several.output.toStdString();
    EXPECT_EQ(versionIn(folder), QStringLiteral("0.000.001"));

    // A lone "runtime", in any case, switches to the fixed folder and writes the program's version
    // there, with minor and patch padded to three digits (1, 0 and 10 give 1.000.010). The
    // program's own folder keeps its old value.
    const RunResult runtime = run({QStringLiteral("runtime")});
    EXPECT_TRUE(runtime.reachedLogin) << runtime.output.toStdString();
    EXPECT_EQ(versionIn(fixed), QStringLiteral("%1.%2.%3")
                                    .arg(BRX_VERSION_MAJOR)
                                    .arg(BRX_VERSION_MINOR, 3, 10, QLatin1Char('0'))
                                    .arg(BRX_VERSION_PATCH, 3, 10, QLatin1Char('0')));
    EXPECT_EQ(versionIn(folder), QStringLiteral("0.000.001"));
}

} // namespace
