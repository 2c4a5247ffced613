#include "console/src/ConsoleLauncher.h"

#include "console/src/ProgramState.h"
#include "platform/components/ComponentRegistry.h"
#include "platform/db/Connection.h"
#include "platform/db/RequireOpen.h"
#include "platform/host/Applicazione.h"
#include "platform/launcher/EseguiComando.h"
#include "platform/paths/Paths.h"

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

} // namespace

void EseguiComando(ProgramState& state, const QString& menuCode, const QString& codice, QWidget* parent)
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
    platform::launcher::EseguiComando(context, menuCode, codice);
}

} // namespace amministrazione
