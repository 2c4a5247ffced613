#pragma once
// What the main program keeps for its whole run. Main creates it and hands it to
// the splash, the login, the main window and the close sequence.
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/host/Applicazione.h"

#include <QObject>
#include <QString>
#include <memory>

namespace varello {

struct ProgramState {
    QString percorso;              // program folder, ending in "/"
    QString commandLine;           // the arguments joined by blanks
    std::unique_ptr<QObject> hostObject;              // owns the host component
    platform::host::Applicazione* host = nullptr;     // its interface
    platform::db::ConnectionPtr sistema;              // system database (Licenza.mdb)
    QString operatore;             // session operator code
    QString ditta;                 // session company code
    platform::db::RecordsetPtr operatori;             // operator list of the suite database
    QString scratchFolder;         // private per-user scratch folder
    int splashStep = 0;
};

} // namespace varello
