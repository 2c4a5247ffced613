// Amministrazione, the administration console of the suite. Command line: the
// program folder, or nothing when the program lies in the installation's bin/.
#include "console/src/MainAmministrazione.h"
#include "console/src/ProgramState.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/ProgramStart.h"

#include <QApplication>

#include <cstdlib>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Amministrazione"));
    platform::ui::startProgram(app);
    platform::ui::setDefaultTitle(QStringLiteral("Amministrazione"));
    platform::ui::installFromEnvironment();

    amministrazione::ProgramState state;
    if (!amministrazione::Main(state, QApplication::arguments().mid(1), QApplication::applicationDirPath()))
        return EXIT_FAILURE;
    return QApplication::exec();
}
