#include "console/src/ConsoleLauncher.h"

#include "console/src/ProgramState.h"
#include "platform/components/ComponentRegistry.h"
#include "platform/db/Connection.h"
#include "platform/db/RequireOpen.h"
#include "platform/errors/Error.h"
#include "platform/host/Applicazione.h"
#include "platform/launcher/EseguiComando.h"
#include "platform/longjob/LongJob.h"
#include "platform/paths/Paths.h"

#include <QFileInfo>

#include <cstdlib>

namespace amministrazione {

namespace {

const QString kHostProgId = QStringLiteral("BrixoApplicazione.Applicazione");

// A host object of the operator who logged in, connected to the suite's
// databases; the state keeps it until the program ends.
platform::host::Applicazione& newHost(ProgramState& state)
{
    platform::host::Applicazione* host = nullptr;
    std::unique_ptr<QObject> object =
        platform::components::ComponentRegistry(platform::paths::resolve(state.PercorsoProgramma, QStringLiteral("bin")))
            .create(kHostProgId, host);
    host->setPercorso(state.PercorsoProgramma);
    host->setUser(state.UtenteCorrente);
    host->Connetti();
    state.hosts.push_back(std::move(object));
    return *host;
}

platform::launcher::LauncherContext consoleContext(ProgramState& state, QWidget* parent)
{
    platform::launcher::LauncherContext context;
    context.variant = platform::launcher::Variant::Console;
    context.percorso = state.PercorsoProgramma;
    context.parent = parent;
    context.closeProgram = [&state] { state.endProgram(EXIT_SUCCESS); };
    context.menuRows = [&state](const QString& sql, const QVariantList& values) {
        return platform::db::requireOpen(state.ConnessioneMenu).openRecordset(sql, values);
    };
    context.newHost = [&state]() -> platform::host::Applicazione& { return newHost(state); };
    return context;
}

} // namespace

void EseguiComando(ProgramState& state, const QString& menuCode, const QString& codice, QWidget* parent)
{
    platform::launcher::EseguiComando(consoleContext(state, parent), menuCode, codice);
}

void EseguiBackup(ProgramState& state, const QString& menuCode, QWidget* parent)
{
    platform::launcher::LauncherContext context = consoleContext(state, parent);
    context.runAndWait = [parent](const QString& program, const QStringList& arguments) {
        platform::process::RunOutcome outcome;
        {
            // A backup stopped halfway leaves a broken archive: the window only
            // says it is still running.
            platform::longjob::LongJob job(parent, QStringLiteral("Backup"));
            job.setText(QStringLiteral("Backup in corso\nIl programma %1 è in esecuzione: attendere che termini.")
                            .arg(QFileInfo(program).completeBaseName()));
            outcome = job.runProgram(program, arguments);
        }
        // As when it was left to run on its own: only a start that failed is reported.
        if (outcome.errorNumber == platform::Error::FileNotFound)
            throw platform::Error(platform::Error::FileNotFound,
                                  QStringLiteral("Impossibile avviare il programma \"%1\"").arg(QFileInfo(program).fileName()));
    };
    platform::launcher::EseguiComando(context, menuCode, QStringLiteral("0"));
}

} // namespace amministrazione
