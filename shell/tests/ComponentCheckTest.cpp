// The component check over versionidll, against a real registry and real tiny
// libraries in the test installation's bin/.
#include "platform/components/ComponentRegistry.h"
#include "platform/host/tests/InstallationCopy.h"
#include "shell/src/FrmRegistra.h"
#include "shell/src/frmSplash.h"
#include "shell/tests/ShellFixture.h"

#include <QLabel>
#include <QTimer>

using namespace varello;
using platform::ui::Button;
using platform::ui::Icon;

namespace {

// The class names the two test libraries register, checked with registered() after each run.
const QString kTiny = QStringLiteral("TinyModule.Configura");
const QString kControl = QStringLiteral("txtTinyControl.TinyControl");

class ComponentCheckTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(connectHost(state));
        // TinyModule is installed and registered before each test, so its class is already known
        // and the check compares versions instead of registering it from scratch.
        installComponent(QStringLiteral("TinyModule.so"));
        ASSERT_NO_FATAL_FAILURE(registerComponent(QStringLiteral("TinyModule.so")));
    }

    // Runs the check modally to its end, with the given registration timeout, and returns the
    // picture numbers it asked the splash to show; with no splash it runs without one.
    QList<int> runCheck(frmSplash* splash = nullptr, int timeoutMs = 10000)
    {
        FrmRegistra check(state, splash);
        check.setRegistrationTimeout(timeoutMs);
        check.exec();
        return check.picturesShown();
    }

    // A row for TinyModule with the given minimum version; an empty optional stands for a Null
    // minimum. The row names a .dll, while the boxes below name the .so in bin, as problem()
    // expects.
    static ComponentRow tiny(std::optional<QString> versione)
    {
        return {QStringLiteral("TinyModule.dll"), kTiny, std::move(versione)};
    }

    QString problem(const QString& file, const QString& why) const
    {
        // Expected text of a problem box: a fixed line, the full path under bin, then the reason,
        // each part separated by \r.
        return QStringLiteral("Attenzione! problema registrando il file: \r") + bin + file + QLatin1Char('\r') + why;
    }

    ProgramState state;
};

// A minimum written into the row, and whether the installed 1.000.010 counts as below it.
struct VersionCase {
    const char* minimum;
    bool tooOld;
};
// Lets gtest print each case by its minimum.
void PrintTo(const VersionCase& c, std::ostream* os) { *os << "minimum \"" << c.minimum << '"'; }

class VersionCompareTest : public ComponentCheckTest, public ::testing::WithParamInterface<VersionCase> {};

TEST_P(VersionCompareTest, AnInstalledVersionBelowTheMinimumIsReportedAndRegisteredAgain)
{
    setComponentRows({tiny(QLatin1String(GetParam().minimum))});
    runCheck();
    // Only the cases marked tooOld may show a box; in every case the class stays registered and
    // the row's minimum is left as written.
    if (!GetParam().tooOld) {
        EXPECT_TRUE(boxes->shown().isEmpty()) << boxes->shownTexts().join(QLatin1Char('|')).toStdString();
    } else {
        ASSERT_EQ(boxes->shown().size(), 1) << boxes->shownTexts().join(QLatin1Char('|')).toStdString();
        const auto& box = boxes->shown().at(0).message;
        EXPECT_EQ(box.text, QStringLiteral("Versione File TinyModule.dll\r\rAttualmente installata: 1.000.010\r"
                                           "Versione minima richiesta: %1\r\rRiavviare il programma, se l'errore "
                                           "persiste segnalare il problema all'assistenza tecnica.")
                                .arg(QLatin1String(GetParam().minimum)));
        EXPECT_EQ(box.icon, Icon::Information);
        EXPECT_EQ(box.buttons, Button::Ok);
        EXPECT_EQ(box.title, QStringLiteral("Varello"));
    }
    EXPECT_TRUE(registered(kTiny));
    EXPECT_EQ(componentVersions().value(0), std::optional<QString>(QLatin1String(GetParam().minimum)));
}

// Equal and lower minimums pass, and so do "1.10.5", an empty string and "x"; only "1.000.011" and
// "2.000.000" are reported.
INSTANTIATE_TEST_SUITE_P(Minimums, VersionCompareTest,
                         ::testing::Values(VersionCase{"1.000.010", false}, VersionCase{"1.000.008", false},
                                           VersionCase{"1.000.011", true}, VersionCase{"2.000.000", true},
                                           VersionCase{"1.10.5", false}, VersionCase{"", false},
                                           VersionCase{"x", false}));

TEST_F(ComponentCheckTest, AControlFileIsRegisteredOnEveryStartWhateverItsVersion)
{
    installComponent(QStringLiteral("txtTinyControl.so"));
    // The control row has no class name and a minimum of 99.000.000, yet it is registered with no
    // version box; the one box expected comes from the Null minimum of the second row.
    setComponentRows({{QStringLiteral("txtTinyControl.OCX"), {}, QStringLiteral("99.000.000")}, tiny({})});
    ASSERT_FALSE(registered(kControl));
    runCheck();
    EXPECT_TRUE(registered(kControl));
    // The Null minimum of the next row is read, so the check reached it.
    ASSERT_EQ(boxes->shown().size(), 1);
}

TEST_F(ComponentCheckTest, TheInstallationsSearchFieldRowRegistersTheControlOnEveryStart)
{
    const QString control = QStringLiteral("txtTorRicerca.TorRicerca");
    hosttest::copyFile(testBinDir() + QStringLiteral("/txtTorRicerca.so"), bin + QStringLiteral("txtTorRicerca.so"));
    // The installation's own row; the host library's is left out, as it is not in this bin/.
    hosttest::openAccess(folder + QStringLiteral("Parametri/Menu.mdb"))
        ->execute(QStringLiteral("delete * from versionidll where nomedll <> ?"), {QStringLiteral("txtTorRicerca.ocx")});
    ASSERT_EQ(componentVersions(), (QList<std::optional<QString>>{QStringLiteral("1.000.000")}));
    for (int start = 1; start <= 2; ++start) {
        ASSERT_FALSE(registered(control)) << start;
        runCheck();
        EXPECT_TRUE(registered(control)) << start;
        // Unregistered after each run, so the second start again begins with the class absent and
        // proves the row registers it on every start.
        platform::components::ComponentRegistry(bin).remove({control});
    }
    EXPECT_TRUE(boxes->shown().isEmpty()) << boxes->shownTexts().join(QLatin1Char('|')).toStdString();
}

TEST_F(ComponentCheckTest, AClassNotRegisteredIsRegisteredWithoutAVersionCheck)
{
    installComponent(QStringLiteral("txtTinyControl.so"), QStringLiteral("TinyControlCopy.so"));
    // The copy's row names a class not yet registered; it is registered directly and its 9.000.000
    // minimum raises no box.
    setComponentRows({{QStringLiteral("TinyControlCopy.dll"), kControl, QStringLiteral("9.000.000")}});
    runCheck();
    EXPECT_TRUE(registered(kControl));
    EXPECT_TRUE(boxes->shown().isEmpty()) << boxes->shownTexts().join(QLatin1Char('|')).toStdString();
}

TEST_F(ComponentCheckTest, AMissingLibraryIsReportedAndTheCheckGoesOn)
{
    installComponent(QStringLiteral("txtTinyControl.so"));
    setComponentRows({{QStringLiteral("Assente.dll"), QStringLiteral("Assente.Configura"), QStringLiteral("1.000.000")},
                      {QStringLiteral("Assente.ocx"), {}, {}},
                      {QStringLiteral("C:\\Windows\\System32\\Sistema.ocx"), {}, {}},
                      {QStringLiteral("txtTinyControl.ocx"), {}, {}}});
    runCheck();
    const QString missing = QStringLiteral("File inesistente o danneggiato");
    // Both Assente.dll and Assente.ocx are reported as Assente.so, while the absolute path is
    // reported as written; txtTinyControl, the last row, is still registered, so the check went on
    // past each failure.
    EXPECT_EQ(boxes->shownTexts(),
              (QStringList{problem(QStringLiteral("Assente.so"), missing), problem(QStringLiteral("Assente.so"), missing),
                           problem(QStringLiteral("C:\\Windows\\System32\\Sistema.ocx"), missing)}));
    EXPECT_EQ(boxes->shown().at(0).message.icon, Icon::Critical);
    EXPECT_TRUE(registered(kControl));
}

TEST_F(ComponentCheckTest, ADamagedLibrarysBoxSaysWhyItCouldNotBeLoaded)
{
    installComponent(QStringLiteral("txtTinyControl.so"));
    writeFile(QStringLiteral("inst/bin/Rovinato.so"), "non una libreria\n");
    setComponentRows({{QStringLiteral("Rovinato.ocx"), {}, {}}, {QStringLiteral("txtTinyControl.ocx"), {}, {}}});
    runCheck();
    ASSERT_EQ(boxes->shown().size(), 1);
    const QString text = boxes->shown().at(0).message.text;
    // The box begins with the usual problem text plus a further \r; what follows comes from the
    // loader and names the file.
    const QString start = problem(QStringLiteral("Rovinato.so"), QStringLiteral("File inesistente o danneggiato\r"));
    EXPECT_TRUE(text.startsWith(start)) << text.toStdString();
    // The loader's own words follow.
    EXPECT_TRUE(text.mid(start.size()).contains(QStringLiteral("Rovinato.so"))) << text.toStdString();
    EXPECT_TRUE(registered(kControl));
}

TEST_F(ComponentCheckTest, RuntimeWritesTheVersionFoundIntoEveryClassRow)
{
    // Runtime mode is the command line "runtime"; ACommandLineOfMoreWordsIsNotRuntime shows that
    // "Runtime Debug" is not.
    state.commandLine = QStringLiteral("runtime");
    installComponent(QStringLiteral("txtTinyControl.so"));
    // Every row with a class, whether its minimum is too high, empty or Null, gets the found
    // 1.000.010 written in, with no box; the control row has no class and keeps its "7".
    setComponentRows({tiny(QStringLiteral("1.000.011")), {QStringLiteral("txtTinyControl.ocx"), {}, QStringLiteral("7")},
                      tiny(QString()), tiny({})});
    runCheck();
    EXPECT_TRUE(boxes->shown().isEmpty()) << boxes->shownTexts().join(QLatin1Char('|')).toStdString();
    const auto written = std::optional<QString>(QStringLiteral("1.000.010"));
    EXPECT_EQ(componentVersions(), (QList<std::optional<QString>>{written, QStringLiteral("7"), written, written}));
}

TEST_F(ComponentCheckTest, ACommandLineOfMoreWordsIsNotRuntime)
{
    state.commandLine = QStringLiteral("Runtime Debug");
    setComponentRows({tiny(QStringLiteral("0.000.001"))});
    runCheck();
    EXPECT_EQ(componentVersions().value(0), std::optional<QString>(QStringLiteral("0.000.001")));
}

TEST_F(ComponentCheckTest, ANullMinimumEndsTheCheckWithTheFailureBox)
{
    installComponent(QStringLiteral("txtTinyControl.so"));
    // A Null minimum on a class row shows the error-94 box and ends the check, so the control in
    // the next row is never registered.
    setComponentRows({tiny({}), {QStringLiteral("txtTinyControl.ocx"), {}, {}}});
    runCheck();
    ASSERT_EQ(boxes->shown().size(), 1);
    EXPECT_EQ(boxes->shown().at(0).message.text,
              QStringLiteral("Si è verificato un errore durante la registrazione del modulo:\r") + folder
                  + QStringLiteral("bin/TinyModule.dll\r94 - Utilizzo non valido di Null"));
    EXPECT_EQ(boxes->shown().at(0).message.icon, Icon::Critical);
    EXPECT_FALSE(registered(kControl));
}

TEST_F(ComponentCheckTest, AClassWithoutVerIsCheckedAgainstItsLibrarysVersion)
{
    hosttest::copyFile(QStringLiteral(BRX_HOST_LIBRARY), bin + QStringLiteral("BrixoApplicazione.so"));
    ASSERT_NO_FATAL_FAILURE(registerComponent(QStringLiteral("BrixoApplicazione.so")));
    // The version the host library carries, with minor and patch padded to three digits: major 2,
    // minor 1, patch 7 gives "2.001.007".
    const QString carried =
        QStringLiteral("%1.%2.%3").arg(BRX_VERSION_MAJOR).arg(BRX_VERSION_MINOR, 3, 10, QLatin1Char('0')).arg(BRX_VERSION_PATCH, 3, 10, QLatin1Char('0'));
    // The first row's minimum equals that version and passes; the second asks for major.999.999,
    // so the single box names the library's own version as installed.
    setComponentRows({{QStringLiteral("BrixoApplicazione.dll"), QStringLiteral("BrixoApplicazione.Applicazione"), carried},
                      {QStringLiteral("BrixoApplicazione.dll"), QStringLiteral("BrixoApplicazione.Applicazione"),
                       QStringLiteral("%1.999.999").arg(BRX_VERSION_MAJOR)}});
    runCheck();
    ASSERT_EQ(boxes->shown().size(), 1);
    EXPECT_TRUE(boxes->shown().at(0).message.text.contains(QStringLiteral("Attualmente installata: ") + carried + QLatin1Char('\r')));
}

TEST_F(ComponentCheckTest, RegistrationFailuresAreReportedAndTheCheckGoesOn)
{
    installComponent(QStringLiteral("TinyBroken.so"));
    installComponent(QStringLiteral("TinyNoEntry.so"));
    installComponent(QStringLiteral("TinySlow.so"));
    installComponent(QStringLiteral("txtTinyControl.so"));
    setComponentRows({{QStringLiteral("TinyBroken.dll"), QStringLiteral("TinyBroken.Configura"), QStringLiteral("1")},
                      {QStringLiteral("TinyNoEntry.ocx"), {}, {}},
                      {QStringLiteral("TinySlow.ocx"), {}, {}},
                      {QStringLiteral("txtTinyControl.ocx"), {}, {}}});
    // A 300 ms timeout lets TinySlow run out of time; the three failures show the problem box, the
    // entry-point message and the time-out message, and the control row after them is still
    // registered.
    runCheck(nullptr, 300);
    EXPECT_EQ(boxes->shownTexts(),
              (QStringList{problem(QStringLiteral("TinyBroken.so"), QStringLiteral("Registrazione non riuscita")),
                           QStringLiteral("Process failed in obtaining entry point or creating thread."),
                           QStringLiteral("Process failed in signaled state or time-out.")}));
    EXPECT_FALSE(registered(QStringLiteral("TinyBroken.Configura")));
    EXPECT_TRUE(registered(kControl));
}

TEST_F(ComponentCheckTest, AnUnknownModeIsRefused)
{
    setComponentRows({});
    FrmRegistra check(state, nullptr);
    // Only known modes are accepted: "x" shows a box and returns false; "U" returns true and
    // leaves the class SetUp registered unregistered.
    EXPECT_FALSE(check.RegistraLibreria(QStringLiteral("TinyModule.dll"), QStringLiteral("x")));
    EXPECT_EQ(boxes->shownTexts(), QStringList{QStringLiteral("Unknown command handle")});
    EXPECT_TRUE(check.RegistraLibreria(QStringLiteral("TinyModule.dll"), QStringLiteral("U")));
    EXPECT_FALSE(registered(kTiny));
}

TEST_F(ComponentCheckTest, TheWindowIsOnePixelAtTheTopLeftWhileItRuns)
{
    setComponentRows({tiny(QStringLiteral("1.000.010"))});
    FrmRegistra check(state, nullptr);
    QSize seen;
    QPoint at;
    // Runs once exec's event loop has started, so it captures the window while the check is
    // running: a 1×1 frame at the top-left corner.
    QTimer::singleShot(0, &check, [&] {
        seen = check.frameGeometry().size();
        at = check.frameGeometry().topLeft();
    });
    check.exec();
    EXPECT_EQ(seen, QSize(1, 1));
    EXPECT_EQ(at, QPoint(0, 0));
}

// A number of identical rows, and the picture numbers the splash must show for them.
struct PictureCase {
    int rows;
    QList<int> pictures;
};
void PrintTo(const PictureCase& c, std::ostream* os) { *os << c.rows << " rows"; }

class PictureTest : public ComponentCheckTest, public ::testing::WithParamInterface<PictureCase> {};

TEST_P(PictureTest, TheSplashShowsOnePictureEveryStepRows)
{
    // The same TinyModule row repeated rows times, each with a minimum that passes, so no box is
    // shown.
    setComponentRows(QList<ComponentRow>(GetParam().rows, tiny(QStringLiteral("1.000.010"))));
    frmSplash splash(state);
    // The splash's own start-up timer is stopped so its steps do not run during the check.
    splash.findChild<QTimer*>(QStringLiteral("Partenza"))->stop();
    EXPECT_EQ(runCheck(&splash), GetParam().pictures);
    EXPECT_TRUE(boxes->shown().isEmpty());
    auto* arrow = splash.findChild<QLabel*>(QStringLiteral("ImgFreccia"));
    auto* warning = splash.findChild<QLabel*>(QStringLiteral("lblWarning"));
    // With no rows the warning stays empty; otherwise the arrow has a picture and the warning
    // names the file being checked.
    if (GetParam().rows == 0) {
        EXPECT_TRUE(warning->text().isEmpty());
    } else {
        EXPECT_FALSE(arrow->pixmap().isNull());
        EXPECT_EQ(warning->text(), QStringLiteral("Verifica Componenti :>TinyModule.dll"));
    }
}

// Five rows show pictures 1 to 5, twenty-three show 1 to 11, thirty show 1 to 12.
INSTANTIATE_TEST_SUITE_P(Rows, PictureTest,
                         ::testing::Values(PictureCase{0, {}}, PictureCase{5, {1, 2, 3, 4, 5}},
                                           PictureCase{23, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
                                           PictureCase{30, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}}));

} // namespace

