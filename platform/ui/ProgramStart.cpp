#include "platform/ui/ProgramStart.h"

#include "platform/ui/SuiteIcons.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QLoggingCategory>
#include <QTranslator>

Q_LOGGING_CATEGORY(lcStart, "brixola.ui.start")

namespace platform::ui {

bool startProgram(QCoreApplication& application)
{
    if (auto* gui = qobject_cast<QApplication*>(&application))
        gui->setWindowIcon(suiteIcon(SuiteIcon::Program));

    // "qtbase" holds the texts of the widgets and dialogs; the translator lives
    // as long as the application.
    auto* translator = new QTranslator(&application);
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!translator->load(QLocale(QLocale::Italian, QLocale::Italy), QStringLiteral("qtbase"), QStringLiteral("_"),
                          folder)) {
        qCWarning(lcStart) << "Qt's Italian translations are missing in" << folder;
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    return true;
}

} // namespace platform::ui
