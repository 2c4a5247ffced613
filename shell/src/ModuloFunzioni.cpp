/*
 * Text and version helpers, and a recordset opener that turns every platform error of the system
 * connection into an error box and a null result.
 */
#include "shell/src/ModuloFunzioni.h"

#include "platform/db/Connection.h"
#include "platform/errors/Error.h"
#include "platform/ui/ErrorBox.h"
#include "platform/ui/MessageService.h"
#include "shell/src/ProgramState.h"

namespace varello {

QString StripNulls(QString& text)
{
    const qsizetype nul = text.indexOf(QChar(u'\0'));
    if (nul >= 0)
        text.truncate(nul);
    return text;
}

QString versionNumbers()
{
    return QStringLiteral("%1.%2.%3").arg(BRX_VERSION_MAJOR).arg(BRX_VERSION_MINOR).arg(BRX_VERSION_PATCH);
}

QString Versione()
{
    return QStringLiteral("Ver ") + versionNumbers();
}

platform::db::RecordsetPtr TorOpenRecordset(ProgramState& state, const QString& sql, const QVariantList& values)
{
    try {
        // A missing connection is raised as error 3704 so it reaches the same box as the
        // connection's own errors; only platform::Error is caught, other exceptions pass to the
        // caller.
        if (!state.sistema)
            throw platform::Error(3704, QStringLiteral("Operazione non consentita se l'oggetto è chiuso."));
        return state.sistema->openRecordset(sql, values);
    } catch (const platform::Error& e) {
        platform::ui::showError(
            e, {.text = QStringLiteral("Si è verificato un errore nella funzione: TorOpenRecordset\r"),
                .icon = platform::ui::Icon::None});
    }
    return nullptr;
}

} // namespace varello
