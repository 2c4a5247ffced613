// Drives the console's launcher in a process of its own, as the console window's
// commands do: opens the console's connections on the folder, says "ready", waits
// for a line on its standard input, then runs the menu code.
//   amministrazione_test_driver <program folder> <operator> <menu code>
// A code of type 6 ends the process with 0; any other returns 3.
#include "console/src/ConsoleLauncher.h"
#include "console/src/ModuloAmministratore.h"
#include "console/src/ProgramState.h"
#include "platform/paths/Paths.h"
#include "platform/ui/MessageService.h"

#include <QApplication>

#include <cstdio>
#include <iostream>
#include <string>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc != 4)
        return 100;
    platform::ui::setDefaultTitle(QStringLiteral("Amministrazione"));
    platform::ui::installFromEnvironment();

    amministrazione::ProgramState state;
    state.PercorsoProgramma = platform::paths::withTrailingSeparator(QString::fromLocal8Bit(argv[1]));
    state.UtenteCorrente = QString::fromLocal8Bit(argv[2]);
    if (!amministrazione::ApriDatabase(state))
        return 2;
    std::cout << "ready" << std::endl;
    std::string line;
    std::getline(std::cin, line);
    amministrazione::EseguiComando(state, QString::fromLocal8Bit(argv[3]));
    return 3;
}
