/*
 * Opens the updater's shared system and suite connections into ProgramState and runs queries on
 * the suite connection. Each platform::Error becomes a message box and does not escape.
 */
#include "updater/app/Module2.h"

#include "platform/db/Connection.h"
#include "platform/errors/Error.h"
#include "platform/paths/Paths.h"
#include "platform/systemdb/SystemConnection.h"
#include "platform/ui/MessageService.h"
#include "updater/app/ModTidewell.h"
#include "updater/app/ProgramState.h"

namespace tidewell {

namespace {

using platform::ui::Button;
using platform::ui::Icon;

const QString CR = QStringLiteral("\r");

platform::db::ConnectionPtr openSuiteDatabase(const QString& programFolder)
{
    platform::db::ConnectionInfo info;
    info.engine = platform::db::Engine::Access;
    // The suite database is a file under the program folder, so state.percorso must be set before
    // ApriDatabase runs.
    info.file = platform::paths::resolve(programFolder, QStringLiteral("Parametri/Brixola.mdb"));
    return platform::db::Connection::open(info);
}

} // namespace

bool ApriDatabase(ProgramState& state)
{
    try {
        // The system connection opens first. If it throws, the suite connection is not tried and
        // state.brixola keeps its previous value.
        state.sistema = platform::systemdb::openSystemConnection(state.percorso);
        state.brixola = openSuiteDatabase(state.percorso);
        return true;
    } catch (const platform::Error& e) {
        platform::ui::MsgBox(QStringLiteral("Si è verificato un errore nella funzione: ApriDatabase") + CR + CR
                                 + QStringLiteral("Percorso programma: ") + state.percorso + CR + CR
                                 + e.numberAndDescription(),
                             Button::Ok, Icon::Exclamation, QStringLiteral("Errore"));
        return false;
    }
}

platform::db::RecordsetPtr Brixola(ProgramState& state, const QString& sql, const QVariantList& values)
{
    try {
        return platform::db::requireOpen(state.brixola).openRecordset(sql, values);
    } catch (const platform::Error& e) {
        platform::ui::MsgBox(QStringLiteral("Si è verificato un errore nella funzione: Brixola") + CR
                                 + e.numberAndDescription(),
                             Button::Ok, Icon::Exclamation, QStringLiteral("Errore"));
        // Callers must check for null: after an error they get an empty RecordsetPtr, and the
        // message has already been shown.
        return nullptr;
    }
}

} // namespace tidewell
