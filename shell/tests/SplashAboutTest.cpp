// The splash window's layout and its four steps, and the About window with the
// system information viewer.
#include "platform/host/impl/Applicazione.h"
#include "platform/host/tests/InstallationCopy.h"
#include "platform/settings/Settings.h"
#include "shell/src/frmAbout.h"
#include "shell/src/frmSplash.h"
#include "shell/src/ModuloFunzioni.h"
#include "shell/tests/ShellFixture.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace varello;
using platform::ui::Icon;

namespace {

// Drives the splash and About windows in this process, using the shell fixture's folder, bin
// folder and recorded boxes. Before each test, SplashTest fills a ProgramState with a real host
// object and an open connection to the installation's Licenza.mdb; a splash window built from that
// state reads and writes it as it runs. The tests stop the "Partenza" timer and call
// Partenza_Timer by hand, so each step runs exactly once and the labels and state can be checked
// between steps. The About tests check its texts, the keys and the click that close it, and the
// system information button under three settings.
class SplashTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        // The state owns the host through hostObject, while host is the raw pointer the windows
        // use. The raw pointer must be taken before the move empties the unique_ptr.
        auto host = std::make_unique<brixoapplicazione::Applicazione>();
        state.host = host.get();
        state.hostObject = std::move(host);
        state.percorso = folder;
        state.sistema = hosttest::openAccess(folder + QStringLiteral("Licenza.mdb"));
    }

    // Returns "(no name)" when the label is missing. A missing label then fails the comparison
    // with a readable value instead of dereferencing a null pointer.
    static QString label(const QWidget& window, const char* name)
    {
        auto* found = window.findChild<QLabel*>(QLatin1String(name));
        return found ? found->text() : QStringLiteral("(no %1)").arg(QLatin1String(name));
    }

    // Finds the splash's step timer by object name; it is null if the window has none.
    static QTimer* partenza(const QWidget& window) { return window.findChild<QTimer*>(QStringLiteral("Partenza")); }

    // Filled by SetUp and shared by every window a test builds.
    ProgramState state;
};

TEST_F(SplashTest, LoadShowsTheVersionOnThePictureCentred)
{
    frmSplash splash(state);
    // The window takes the picture's size, and the version label sits near its top left corner.
    EXPECT_EQ(splash.size(), QSize(834, 524));
    EXPECT_EQ(label(splash, "lblVersion"), QStringLiteral("Versione ") + versionNumbers());
    EXPECT_EQ(splash.findChild<QLabel*>(QStringLiteral("lblVersion"))->pos(), QPoint(12, 4));
    EXPECT_FALSE(splash.findChild<QLabel*>(QStringLiteral("ImgSplash"))->pixmap().isNull());
    EXPECT_TRUE(splash.findChild<QLabel*>(QStringLiteral("PicLite"))->isHidden());
    // From construction on, the steps are driven every 200 ms.
    EXPECT_EQ(partenza(splash)->interval(), 200);
    EXPECT_TRUE(partenza(splash)->isActive());
}

TEST_F(SplashTest, WithoutItsPictureTheSplashHasNoVersionText)
{
    // Without the picture the version label stays, but its text is empty.
    QFile::remove(bin + QStringLiteral("Varello.jpg"));
    frmSplash splash(state);
    EXPECT_EQ(label(splash, "lblVersion"), QString());
}

TEST_F(SplashTest, TheFourStepsConnectReadCheckAndOpenTheLogin)
{
    // The component step runs on no rows.
    setComponentRows({});
    state.operatore = QStringLiteral("ADMIN");
    // The workstation line shows what the host reports.
    state.host->setNomePc(QStringLiteral("CASSA-2"));
    state.host->setLocalIP(QStringLiteral("10.1.2.3"));
    frmSplash splash(state);
    // The timer is stopped after construction and again after each step, because a step that goes
    // on restarts it, as the isActive checks show.
    partenza(splash)->stop();

    // Step one connects the host to the program folder and the operator, and fills the workstation
    // line.
    splash.Partenza_Timer();
    EXPECT_EQ(state.splashStep, 1);
    EXPECT_EQ(label(splash, "lblWarning"), QStringLiteral("Inizializzazione motore DB"));
    EXPECT_EQ(state.host->percorso(), folder);
    EXPECT_EQ(state.host->user(), QStringLiteral("ADMIN"));
    EXPECT_EQ(label(splash, "LabInfo"), QStringLiteral("Pc : CASSA-2     IP : 10.1.2.3      MAC : ")
                                            + state.host->MacAddress());
    EXPECT_TRUE(partenza(splash)->isActive());
    partenza(splash)->stop();

    // Step two reads the parameters and opens the operators' table, which holds one row here.
    splash.Partenza_Timer();
    EXPECT_EQ(label(splash, "lblWarning"), QStringLiteral("Lettura parametri"));
    ASSERT_TRUE(state.operatori);
    EXPECT_EQ(state.operatori->recordCount(), 1);
    partenza(splash)->stop();

    splash.Partenza_Timer();
    EXPECT_EQ(label(splash, "lblWarning"), QStringLiteral("Verifica Componenti in corso...."));
    EXPECT_TRUE(partenza(splash)->isActive());
    partenza(splash)->stop();

    // The last step opens the login modally. This single shot fires inside that modal loop,
    // records the window's name and closes it, so the step can return.
    QString loginName;
    QTimer::singleShot(100, [&] {
        if (QWidget* login = QApplication::activeModalWidget()) {
            loginName = login->objectName();
            login->close();
        }
    });
    splash.Partenza_Timer();
    EXPECT_EQ(loginName, QStringLiteral("frmLogin"));
    // After the last step the counter is back at 0, the timer stays stopped and the splash is
    // accepted.
    EXPECT_EQ(state.splashStep, 0);
    EXPECT_EQ(label(splash, "lblWarning"), QStringLiteral("Verifica completata"));
    EXPECT_FALSE(partenza(splash)->isActive());
    EXPECT_EQ(splash.result(), QDialog::Accepted);
    // The streamed text lists any box texts, so a failure shows what was said.
    EXPECT_TRUE(boxes->shown().isEmpty()) << boxes->shownTexts().join(QLatin1Char('|')).toStdString();
}

TEST_F(SplashTest, EscapeDoesNotCloseTheSplash)
{
    frmSplash splash(state);
    partenza(splash)->stop();
    splash.show();
    // Escape is ignored while the start-up runs.
    QTest::keyClick(&splash, Qt::Key_Escape);
    EXPECT_TRUE(splash.isVisible());
}

TEST_F(SplashTest, AStepThatFailsShowsItsErrorAndEndsTheStartUp)
{
    // Without the menu database the first call already fails: one box without an icon, the timer
    // stopped and the splash rejected.
    QFile::remove(folder + QStringLiteral("Parametri/Menu.mdb"));
    frmSplash splash(state);
    partenza(splash)->stop();
    splash.Partenza_Timer();
    ASSERT_EQ(boxes->shown().size(), 1);
    EXPECT_EQ(boxes->shown().at(0).message.icon, Icon::None);
    EXPECT_FALSE(partenza(splash)->isActive());
    EXPECT_EQ(splash.result(), QDialog::Rejected);
}

TEST_F(SplashTest, WithoutAHostTheFirstStepEndsTheStartUp)
{
    // With no host, the first step raises error 91, which is shown in a single box, and the splash
    // ends rejected.
    state.hostObject.reset();
    state.host = nullptr;
    frmSplash splash(state);
    partenza(splash)->stop();
    splash.Partenza_Timer();
    EXPECT_EQ(boxes->shownTexts(),
              QStringList{QStringLiteral("91 Variabile oggetto o variabile del blocco With non impostata")});
    EXPECT_EQ(splash.result(), QDialog::Rejected);
}

class AboutTest : public ShellTest {};

TEST_F(AboutTest, ShowsTheTitleAndVersion)
{
    // The About window needs only the program folder.
    frmAbout about(folder);
    EXPECT_EQ(about.windowTitle(), QStringLiteral("Informazioni su Varello"));
    EXPECT_EQ(about.findChild<QLabel*>(QStringLiteral("lblVersion"))->text(), QStringLiteral("Versione ") + versionNumbers());
    auto* ok = about.findChild<QPushButton*>(QStringLiteral("cmdOK"));
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->text(), QStringLiteral("OK"));
    EXPECT_TRUE(ok->isDefault());
    EXPECT_EQ(about.findChild<QPushButton*>(QStringLiteral("cmdSysInfo"))->text(), QStringLiteral("&System Info..."));
    // Label1's text is not fixed; the check only requires that it has some.
    EXPECT_FALSE(about.findChild<QLabel*>(QStringLiteral("Label1"))->text().isEmpty());
}

TEST_F(AboutTest, EnterEscapeAndABackgroundClickCloseIt)
{
    // Each action runs on a fresh window, so one action's closing cannot hide another's failure.
    // The click lands at (3, 3), on the background.
    for (const auto& action : std::initializer_list<std::function<void(QWidget&)>>{
             [](QWidget& w) { QTest::keyClick(&w, Qt::Key_Escape); },
             [](QWidget& w) { QTest::keyClick(&w, Qt::Key_Return); },
             [](QWidget& w) { QTest::mouseClick(&w, Qt::LeftButton, {}, QPoint(3, 3)); }}) {
        frmAbout about(folder);
        about.show();
        action(about);
        EXPECT_FALSE(about.isVisible());
    }
}

// One settings case. The SystemInfo PATH setting is absent, names a file that does not exist, or
// names the marker viewer; started says whether the viewer should run.
struct SysInfoCase {
    const char* name;
    enum { NoSetting, MissingFile, Viewer } setting;
    bool started;
};
void PrintTo(const SysInfoCase& c, std::ostream* os) { *os << c.name; }

class SysInfoTest : public ShellTest, public ::testing::WithParamInterface<SysInfoCase> {};

TEST_P(SysInfoTest, StartsTheViewerTheSettingNamesOrSaysItIsNotAvailable)
{
    // The viewer's run is proved by a ".started" file next to its path.
    const QString viewer = installMarker(QStringLiteral("infosistema"));
    if (GetParam().setting != SysInfoCase::NoSetting)
        platform::settings::SaveSetting(QStringLiteral("Varello"), QStringLiteral("SystemInfo"), QStringLiteral("PATH"),
                                        GetParam().setting == SysInfoCase::Viewer ? viewer : viewer + QStringLiteral("-no"));
    frmAbout about(folder);
    about.findChild<QPushButton*>(QStringLiteral("cmdSysInfo"))->click();
    if (GetParam().started) {
        // The viewer runs in its own process, so the test waits for its mark file instead of
        // checking at once.
        EXPECT_TRUE(waitForFile(viewer + QStringLiteral(".started")));
        EXPECT_TRUE(boxes->shown().isEmpty());
    } else {
        ASSERT_EQ(boxes->shown().size(), 1);
        const auto& box = boxes->shown().at(0).message;
        EXPECT_EQ(box.text, QStringLiteral("Le informazioni sul sistema non sono attualmente disponibili."));
        EXPECT_EQ(box.icon, Icon::None);
        EXPECT_EQ(box.title, QStringLiteral("Varello"));
        EXPECT_FALSE(QFile::exists(viewer + QStringLiteral(".started")));
    }
}

// The name generator turns each case's name into its test name.
INSTANTIATE_TEST_SUITE_P(Settings, SysInfoTest,
                         ::testing::Values(SysInfoCase{"NoSetting", SysInfoCase::NoSetting, false},
                                           SysInfoCase{"MissingFile", SysInfoCase::MissingFile, false},
                                           SysInfoCase{"Viewer", SysInfoCase::Viewer, true}),
                         [](const auto& param) { return std::string(param.param.name); });

} // namespace
