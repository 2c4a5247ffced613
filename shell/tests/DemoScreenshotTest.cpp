// The real start-up and session on the demo installation under Xvfb: the login
// (password typed in another case), the main window on screen, the close.
#include "tests/support/ScopedEnv.h"
#include "shell/tests/SessionFixture.h"

#include "platform/process/Process.h"
#include "tests/support/Shots.h"
#include "tests/support/ToolRun.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>

namespace {

TEST_F(SessionTest, DemoUnderXvfbShowsTheMainWindowAndClosesWithZero)
{
    // The whole installation: the programs and libraries the build made, then
    // the pristine registry and pictures over them.
    ASSERT_NO_FATAL_FAILURE(copyTree(testBinDir(), bin));
    ASSERT_NO_FATAL_FAILURE(copyTree(testInstallationDir() + QStringLiteral("/bin"), bin));
    // Fails early if the host library is not there, before xvfb-run is started.
    ASSERT_TRUE(QFileInfo::exists(bin + QStringLiteral("/BrixoApplicazione.so")));

    const QString shot = shotFile(path(QStringLiteral("shots")), QStringLiteral("varello-main-window.png"));

    // The session uses the xcb platform on the Xvfb server, and reads its settings from a folder
    // under the test directory.
    const ScopedEnv platformName("QT_QPA_PLATFORM", "xcb");
    const ScopedEnv config("XDG_CONFIG_HOME", path(QStringLiteral("xdg")).toLocal8Bit());
    // xvfb-run -a picks a free display and -s gives the server a 1280×800 screen at 24 bits; the
    // demo session gets the installation folder, the shot path and the operator, and the wait is
    // 200000 ms.
    const int code = platform::process::runAndWait(
        QStringLiteral("/usr/bin/xvfb-run"),
        {QStringLiteral("-a"), QStringLiteral("-s"), QStringLiteral("-screen 0 1280x800x24"),
         QStringLiteral(BRX_SESSION_DEMO), folder, shot, QStringLiteral("ADMIN")},
        200000);

    EXPECT_EQ(code, 0);
    const QImage image(shot);
    EXPECT_FALSE(image.isNull()) << shot.toStdString();
    // The shot spans the whole 1280-pixel screen.
    EXPECT_EQ(image.width(), 1280);
    // One login and one close row, and no active connection left: the session closed through the
    // full sequence.
    EXPECT_EQ(accessLog(*demo()), (QStringList{"ADMIN|Login Ok|null", "ADMIN|Chiusura|null"}));
    EXPECT_EQ(licenza()->scalar(QStringLiteral("select count(*) from Connessioni where attiva<>0")).toInt(), 0);
}

TEST_F(SessionTest, TheParametersPanelOpensTheThreeRegistriesUnderXvfb)
{
    ASSERT_NO_FATAL_FAILURE(copyTree(testBinDir(), bin));
    ASSERT_NO_FATAL_FAILURE(copyTree(testInstallationDir() + QStringLiteral("/bin"), bin));

    const QString shot = shotsFolder(path(QStringLiteral("shots"))) + QStringLiteral("/varello-registries.png");
    const QStringList buttons{QStringLiteral("CmdOperatori"), QStringLiteral("CmdConcessionari"),
                              QStringLiteral("CmdParametri")};
    // Each button's shot is its name inserted before .png; old shots are removed so a stale file
    // cannot pass the width check.
    for (const QString& button : buttons)
        QFile::remove(QString(shot).replace(QLatin1String(".png"), QLatin1Char('-') + button + QLatin1String(".png")));

    const ScopedEnv platformName("QT_QPA_PLATFORM", "xcb");
    const ScopedEnv config("XDG_CONFIG_HOME", path(QStringLiteral("xdg")).toLocal8Bit());
    // After the shot path come the login values, CmdImposta and then the three buttons; each
    // opened window is printed to the output.
    const ToolRun run = runTool(QStringLiteral("/usr/bin/xvfb-run"),
                                QStringList{QStringLiteral("-a"), QStringLiteral("-s"),
                                            QStringLiteral("-screen 0 1280x800x24"), QStringLiteral(BRX_SESSION_DEMO),
                                            folder, shot, QStringLiteral("admin"), QStringLiteral("ADMIN"),
                                            QStringLiteral("CmdImposta")}
                                    + buttons);
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QString opened = QString::fromUtf8(run.out);
    // Each output line names the button, the window class it opened and that window's title.
    EXPECT_TRUE(opened.contains(QStringLiteral("CmdOperatori opened FrmAnagraficaOperatori: ..:: Anagrafica Operatori "
                                               "::..  ->Utente : ADMIN")))
        << opened.toStdString();
    EXPECT_TRUE(opened.contains(QStringLiteral("CmdConcessionari opened FrmAnagConcessionari: ..:: Anagrafica "
                                               "Concessionari ::..   Ver. ")))
        << opened.toStdString();
    EXPECT_TRUE(opened.contains(QStringLiteral("CmdParametri opened FrmAnagraficaOperatori: ..:: Anagrafica Parametri "
                                               "::..   ")))
        << opened.toStdString();
    for (const QString& button : buttons) {
        const QImage image(QString(shot).replace(QLatin1String(".png"), QLatin1Char('-') + button + QLatin1String(".png")));
        EXPECT_EQ(image.width(), 1280) << button.toStdString();
    }
    // Every box of the session answered its default: none was an error.
    QFile log(shot + QStringLiteral(".boxes.txt"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString shown = QString::fromUtf8(log.readAll());
    EXPECT_FALSE(shown.contains(QLatin1String("errore"), Qt::CaseInsensitive)) << shown.toStdString();
}

} // namespace
