/*
 * Creates a plug-in's Configura through the component registry of the host's bin folder. It writes
 * only the ConfiguraValues members that are set, always hands over the host, and calls Start. The
 * caller receives the owning QObject together with the interface pointer.
 */
#include "platform/plugin/StartConfigura.h"

#include "platform/components/ComponentRegistry.h"
#include "platform/host/Applicazione.h"
#include "platform/paths/Paths.h"

namespace platform::plugin {

QString binFolderOf(const platform::host::Applicazione& host)
{
    return platform::paths::resolve(host.percorso(), QStringLiteral("bin"));
}

ConfiguraObject startConfigura(platform::host::Applicazione& host, const ConfiguraValues& values)
{
    ConfiguraObject created;
    // Per the header, the registry throws error 429 when the ProgID gives no Configura, so the
    // dereference below relies on a filled pointer.
    created.object = platform::components::ComponentRegistry(binFolderOf(host))
                         .create<ConfiguraInterface>(values.progId, created.configura);
    ConfiguraInterface& configura = *created.configura;
    // Unset members are skipped, so the plug-in keeps its own values for them.
    const auto write = [&configura](const std::optional<QString>& value,
                                    void (ConfiguraInterface::*setter)(const QString&)) {
        if (value)
            (configura.*setter)(*value);
    };
    write(values.CodiceStampa, &ConfiguraInterface::setCodiceStampa);
    write(values.CodiceEsportazione, &ConfiguraInterface::setCodiceEsportazione);
    write(values.Codice, &ConfiguraInterface::setCodice);
    write(values.Parametri, &ConfiguraInterface::setParametri);
    configura.setApplicazione(&host);
    write(values.CampoRicerca, &ConfiguraInterface::setCampoRicerca);
    write(values.Risposta, &ConfiguraInterface::setRisposta);
    write(values.Modale, &ConfiguraInterface::setModale);
    // If Start throws, created is destroyed on the way out and the object goes with it.
    configura.Start();
    return created;
}

} // namespace platform::plugin
