/*
 * Creates a plug-in's Configura by ProgID through a component registry rooted at bin/ in the
 * host's program folder. The returned object owns the created QObject, and configura points at its
 * interface.
 */
#include "frame/CreaConfigura.h"

#include "platform/components/ComponentRegistry.h"
#include "platform/host/Applicazione.h"
#include "platform/paths/Paths.h"

namespace frame {

QString cartellaBin(const platform::host::Applicazione& host)
{
    return platform::paths::resolve(host.percorso(), QStringLiteral("bin"));
}

PluginCreato creaConfigura(const platform::host::Applicazione& host, const QString& progId)
{
    PluginCreato creato;
    creato.oggetto = platform::components::ComponentRegistry(cartellaBin(host))
                         .create<platform::plugin::ConfiguraInterface>(progId, creato.configura);
    return creato;
}

} // namespace frame
