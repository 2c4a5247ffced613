// Varello, the main program of the suite.
#include "platform/ui/MessageService.h"
#include "platform/ui/ProgramStart.h"
#include "shell/src/MainVarello.h"
#include "shell/src/ProgramState.h"

#include <QApplication>
#include <QWidget>

#include <cstdlib>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Varello"));
    platform::ui::startProgram(app);
    platform::ui::setDefaultTitle(QStringLiteral("Varello"));
    platform::ui::installFromEnvironment();

    varello::ProgramState state;
    if (!varello::Main(state, QApplication::arguments().mid(1), QApplication::applicationDirPath()))
        return EXIT_SUCCESS;
    // The program lives on while one of its windows is open (the main window).
    for (const QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible())
            return QApplication::exec();
    }
    return EXIT_SUCCESS;
}
