/*
 * Writes the update error file in the program folder and shows it. appendErrorLine adds one
 * timestamped line per call and opens and closes the file each time. showFailureReport tells the
 * user that the archives still to install are in temp, then opens the same file.
 */
#include "updater/stages/ErrorFile.h"

#include "platform/paths/Paths.h"
#include "platform/ui/MessageService.h"

#include <QDateTime>
#include <QFile>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcErrorFile, "brixola.updatestages.errors")

namespace updater::stages {

QString errorFilePath(const QString& programFolder)
{
    return platform::paths::resolve(programFolder, QStringLiteral("erroriAggiornamento.txt"));
}

void appendErrorLine(const QString& programFolder, const QString& info)
{
    QFile file(errorFilePath(programFolder));
    // The time is local time. CR LF is added explicitly because the file is not opened in text
    // mode.
    const QString line = QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"))
        + QStringLiteral(" Errore durante l'aggiornamento! ") + info + QStringLiteral("\r\n");
    // A failed open or write is only logged, together with the line itself so the text is not
    // lost; the caller is never told.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append) || file.write(line.toUtf8()) < 0)
        qCWarning(lcErrorFile) << "cannot write" << file.fileName() << file.errorString() << line;
}

void showFailureReport(const QString& programFolder)
{
    const QString temp = platform::paths::resolve(programFolder, QStringLiteral("temp"));
    platform::ui::MsgBox(
        QStringLiteral("Attenzione!! durante il processo di aggiornamento alcuni file non sono stati aggiornati "
                       "correttamente.\rNella cartella \r")
            + temp + QStringLiteral("/ \r")
            + QStringLiteral("sono presenti i file zippati da aggiornare manualmente utilizzando l'apposita utility "
                             "dell'amministratore.\r\rPer risolvere la problematica chiudere i programmi aperti e "
                             "ripetere la procedura di Tidewell."),
        platform::ui::Button::Ok, platform::ui::Icon::Exclamation, QStringLiteral("Attenzione"));
    // This is the same path appendErrorLine writes to.
    platform::ui::OpenDocument(errorFilePath(programFolder));
}

} // namespace updater::stages
