#pragma once
// What every part of the updater shares for one run of the program.
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "updater/app/ProxySettings.h"

#include <QString>
#include <functional>
#include <memory>

namespace platform::systemdb {
class UpdateRunLock;
}

namespace tidewell {

// Ends the program at once with that exit code: windows are not unloaded.
[[noreturn]] void endProgramAtOnce(int exitCode);

struct ProgramState {
    QString percorso;                          // program folder, ending in "/"
    platform::db::ConnectionPtr sistema;       // Licenza.mdb, holding the shared system lock
    platform::db::ConnectionPtr brixola;       // Parametri/Brixola.mdb
    platform::db::ConnectionPtr ditta;         // the company chosen at login
    QString dittaConnectionText;               // may hold a password: never shown or logged
    bool loginAccepted = false;
    bool allOk = true;                         // no unpack has failed
    bool structureArrived = false;             // the reference structure came with the update
    ProxyValues proxy;                         // the run's proxy values
    platform::db::RecordsetPtr runTable;       // the wizard's recordset over table Tidewell
    std::shared_ptr<platform::systemdb::UpdateRunLock> runLock; // held while the run row stands
    std::function<void(int)> endProgram = endProgramAtOnce; // tests replace it (it then returns)
};

} // namespace tidewell
