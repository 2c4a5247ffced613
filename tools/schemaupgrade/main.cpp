// Schemora: brings one company database up to the reference structure and
// copies the reference data. Command line: "<program folder>,<company code>".
#include "tools/schemaupgrade/CommandLine.h"
#include "tools/schemaupgrade/Frm_AggVersionedb.h"
#include "tools/schemaupgrade/RunResult.h"

#include "platform/process/Process.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/ProgramStart.h"

#include <QApplication>
#include <cstdlib>

int main(int argc, char* argv[])
{
    // It runs unattended (the updater starts it for every company): without a
    // display it must not abort.
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Schemora"));
    platform::ui::startProgram(app);
    platform::ui::installFromEnvironment();
    platform::ui::setDefaultTitle(QStringLiteral("Schemora"));

    const auto commandLine = schemora::CommandLine::parse(platform::process::commandLineText(app.arguments().mid(1)));
    if (!commandLine)
        return schemora::NotUpgraded;

    schemora::Frm_AggVersionedb window(*commandLine);
    QObject::connect(&window, &schemora::Frm_AggVersionedb::finished, &app, &QApplication::quit, Qt::QueuedConnection);
    window.show();
    app.exec();
    // The programs that run it read how the run ended (RunResult).
    return window.result();
}
