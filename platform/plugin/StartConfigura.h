#pragma once
// Starting a plug-in the way every opener of a module does (the launcher, the
// quick links, the search field): create its Configura by ProgID through the
// component registry of the installation's bin/ folder, write the members the
// caller needs, call Start.
#include "platform/plugin/ConfiguraInterface.h"

#include <QObject>
#include <QString>
#include <memory>
#include <optional>

namespace platform::host {
class Applicazione;
}

namespace platform::plugin {

// The members a caller writes before Start. Those left unset are not written;
// the others are written in the contract's order: CodiceStampa,
// CodiceEsportazione, Codice, Parametri, Applicazione (always, the host),
// CampoRicerca, Risposta, Modale.
struct ConfiguraValues {
    QString progId; // "<Library>.Configura"
    std::optional<QString> CodiceStampa;
    std::optional<QString> CodiceEsportazione;
    std::optional<QString> Codice;
    std::optional<QString> Parametri;
    std::optional<QString> CampoRicerca;
    std::optional<QString> Risposta;
    std::optional<QString> Modale;
};

// The created object (the caller owns it) and its start contract.
struct ConfiguraObject {
    std::unique_ptr<QObject> object;
    ConfiguraInterface* configura = nullptr;
};

// The installation's bin/ folder under the host's program folder.
QString binFolderOf(const platform::host::Applicazione& host);

// Creates, writes the values and calls Start. Throws platform::Error 429 when the
// ProgID gives no Configura, and whatever Start throws. After a modal start the
// caller reads Risposta from the returned object.
ConfiguraObject startConfigura(platform::host::Applicazione& host, const ConfiguraValues& values);

} // namespace platform::plugin
