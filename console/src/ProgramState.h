#pragma once
// What the console's code module keeps for one run of the program.
#include "platform/db/Connection.h"

#include <QLoggingCategory>
#include <QObject>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

Q_DECLARE_LOGGING_CATEGORY(lcAmministrazione)

namespace amministrazione {

struct ProgramState {
    ProgramState();
    ProgramState(const ProgramState&) = delete;
    ProgramState& operator=(const ProgramState&) = delete;

    QString RigaComando;                           // the command-line text
    QString executableFolder;                      // the folder of the running program file
    QString PercorsoProgramma;                     // program folder, ending in "/"
    QString UtenteCorrente;                        // the operator of the last login attempt
    QString VersioneRiferimento;                   // newest versione of the reference structure
    QVariant DataAggiornamentoRiferimento;

    platform::db::ConnectionPtr ConnessioneSistema; // Licenza.mdb, holding the shared system lock
    platform::db::ConnectionPtr ConnessioneSuite;   // Parametri/Brixola.mdb
    platform::db::ConnectionPtr ConnessioneMenu;    // Parametri/Menu.mdb
    platform::db::ConnectionPtr ConnessioneBase;    // Parametri/StrutturaBase.mdb, during the start-up
    platform::db::ConnectionPtr ConnessioneDitta;   // the current company
    QString StringaConnessioneDitta;               // may hold a password: never shown or logged
    QString AziendaCorrente;                       // the company last chosen in the console's tree
    int TipoDatabase = 0;                          // engine of the last company view: 0 file, 1 server

    // The host objects the launcher made, one per plug-in or search it started.
    // A plug-in keeps its host by pointer only, so each lives until the program ends.
    std::vector<std::unique_ptr<QObject>> hosts;

    // Ends the program at once with that exit code: the connections are closed and
    // the system lock dropped first; windows are not unloaded. Tests replace it
    // (it then returns).
    std::function<void(int)> endProgram;

    // Runs a batch of the server's own SQL on a company connection ("Imposta
    // RAM"); tests replace it, as no SQL Server runs beside them.
    std::function<void(platform::db::Connection&, const QString&)> runServerBatch;

    // Closes and releases the five connections.
    void closeConnections();
};

} // namespace amministrazione
