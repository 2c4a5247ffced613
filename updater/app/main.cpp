// Tidewell, the online updater of the suite. Command line: "<program folder>,".
#include "platform/ui/MessageService.h"
#include "updater/app/FrmAggiornamento.h"
#include "updater/app/ModTidewell.h"
#include "updater/app/ProgramState.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tidewell"));
    // What Qt draws itself (box buttons, context menus) speaks Italian too.
    QTranslator qtItalian;
    if (qtItalian.load(QLocale(QLocale::Italian, QLocale::Italy), QStringLiteral("qtbase"), QStringLiteral("_"),
                       QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtItalian);
    platform::ui::setDefaultTitle(QStringLiteral("Tidewell"));
    platform::ui::installFromEnvironment();

    tidewell::ProgramState state;
    tidewell::StartOutcome start = tidewell::Main(state, QApplication::arguments().mid(1));
    if (!start.wizard)
        return start.exitCode;
    // The program lives as long as its windows (the wizard, perhaps the proxy window).
    return QApplication::exec();
}
