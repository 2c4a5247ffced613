// Shows the splash (after its first step) and the About window on the display
// and takes a screenshot of each with ImageMagick's import:
//   varello_startup_shots <program folder> <folder for the pictures>
// Run under Xvfb (xvfb-run -a).
#include "platform/components/ComponentRegistry.h"
#include "platform/paths/Paths.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/ProgramStart.h"
#include "shell/src/ProgramState.h"
#include "shell/src/frmAbout.h"
#include "shell/src/frmSplash.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTimer>

#include <cstdio>

namespace {

// Takes screenshots of the splash after its first step and of the About window, to look at their
// layout on a display. Each window is built, shown, and given half a second of event processing
// with processEvents so that it paints. It is then captured with import's whole-root grab while it
// is the only window on screen. The exit code is 2 when arguments are missing, 1 when any capture
// failed and 0 otherwise.
void settle(int milliseconds)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < milliseconds)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
}

// Prints each file's outcome and returns whether import exited with 0.
bool screenshot(const QString& file)
{
    settle(500);
    const int code = QProcess::execute(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), file});
    std::printf("%s: %s\n", qPrintable(file), code == 0 ? "ok" : "import failed");
    return code == 0;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Varello"));
    platform::ui::startProgram(app);
    platform::ui::setDefaultTitle(QStringLiteral("Varello"));
    platform::ui::installFromEnvironment();
    if (argc < 3) {
        std::fprintf(stderr, "usage: varello_startup_shots <program folder> <folder for the pictures>\n");
        return 2;
    }
    // Both folders get a trailing separator, so file names can be appended directly.
    const QString folder = platform::paths::withTrailingSeparator(QString::fromLocal8Bit(argv[1]));
    const QString out = platform::paths::withTrailingSeparator(QString::fromLocal8Bit(argv[2]));

    varello::ProgramState state;
    state.percorso = folder;
    const QString bin = platform::paths::resolve(folder, QStringLiteral("bin"));
    // The host comes from the component registry of the program's bin folder, which fills
    // state.host through the second argument. setPercorso needs that pointer to be set.
    state.hostObject = platform::components::ComponentRegistry(bin).create(
        QStringLiteral("BrixoApplicazione.Applicazione"), state.host);
    state.host->setPercorso(folder);

    bool ok = true;
    {
        varello::frmSplash splash(state);
        // Stopping the timer first means only the hand-called first step runs, and the window
        // stays as that step left it.
        splash.findChild<QTimer*>(QStringLiteral("Partenza"))->stop();
        splash.show();
        splash.Partenza_Timer(); // step 1: the workstation line
        splash.findChild<QTimer*>(QStringLiteral("Partenza"))->stop();
        // The new result is placed before "&& ok", so each screenshot is taken even after an
        // earlier one failed.
        ok = screenshot(out + QStringLiteral("splash.png")) && ok;
    }
    {
        varello::frmAbout about(folder);
        about.show();
        ok = screenshot(out + QStringLiteral("about.png")) && ok;
    }
    return ok ? 0 : 1;
}
