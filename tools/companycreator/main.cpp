// Fondaria: creates a new company. Command line: "<program folder>[,...]".
#include "tools/companycreator/CommandLine.h"
#include "tools/companycreator/CreatorDefaults.h"
#include "tools/companycreator/FrmFondaria.h"

#include "platform/ui/MessageService.h"
#include "platform/ui/ProgramStart.h"

#include <QApplication>
#include <QDir>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Fondaria"));
    platform::ui::setDefaultTitle(QStringLiteral("Fondaria"));
    platform::ui::installFromEnvironment();
    platform::ui::startProgram(app);

    // The program's own path is dropped from the arguments; when no folder comes back, the program
    // ends with 0 and shows no message.
    const auto folder = fondaria::folderFromCommandLine(QApplication::arguments().mid(1));
    if (!folder)
        return 0;
    // A folder that does not exist gets a box, and the program ends with 0.
    if (!QDir(*folder).exists()) {
        platform::ui::MsgBox(QStringLiteral("La cartella non esiste"), platform::ui::Button::Ok,
                             platform::ui::Icon::None, QStringLiteral("Fondaria"));
        return 0;
    }

    // The opener outlives the window, which keeps only a reference to it.
    const fondaria::ConnectionOpener opener;
    fondaria::FrmFondaria window(*folder, fondaria::CreatorDefaults::read(*folder), opener);
    window.show();
    // Called after show, so the notice box has the window as its parent while the window is on
    // screen.
    window.reportInterruptedUpdate();
    return app.exec();
}
