#include "platform/ui/ProgramStart.h"

#include "platform/ui/SuiteIcons.h"

#include <QApplication>
#include <QHash>
#include <QLibraryInfo>
#include <QLocale>
#include <QLoggingCategory>
#include <QTranslator>

Q_LOGGING_CATEGORY(lcStart, "brixola.ui.start")

namespace platform::ui {

namespace {

// The few texts of Qt's dialogs that Qt's Italian file lacks: the file dialog's
// type column ("Folder") comes from a class newer than its translation.
class MissingItalianTexts final : public QTranslator {
public:
    using QTranslator::QTranslator;
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* sourceText, const char*, int) const override
    {
        if (qstrcmp(context, "QAbstractFileIconProvider") != 0)
            return {};
        static const QHash<QByteArray, QString> texts{{"Folder", QStringLiteral("Cartella")},
                                                      {"Drive", QStringLiteral("Unità")},
                                                      {"Shortcut", QStringLiteral("Collegamento")},
                                                      {"Alias", QStringLiteral("Alias")},
                                                      {"Unknown", QStringLiteral("Sconosciuto")}};
        return texts.value(QByteArray(sourceText));
    }
};

} // namespace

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
    QCoreApplication::installTranslator(new MissingItalianTexts(&application));
    return true;
}

} // namespace platform::ui
