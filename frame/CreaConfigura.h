#pragma once
// Creating a plug-in's Configura by ProgID, the way every opener of a module
// does (the launcher too): through the component registry of the installation's
// bin/ folder under the host's program folder.
#include "platform/plugin/ConfiguraInterface.h"

#include <QObject>
#include <memory>

namespace frame {

struct PluginCreato {
    std::unique_ptr<QObject> oggetto;
    platform::plugin::ConfiguraInterface* configura = nullptr;
};

// The installation's bin/ folder of the host's program folder.
QString cartellaBin(const platform::host::Applicazione& host);

// Throws platform::Error 429 when the ProgID cannot give a Configura.
PluginCreato creaConfigura(const platform::host::Applicazione& host, const QString& progId);

} // namespace frame
