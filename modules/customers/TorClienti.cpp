// The component table of TorClienti: its Configura opens the customer registry
// for the module key "Anagrafica".
#include "frame/Configura.h"
#include "frame/LibraryValues.h"
#include "modules/customers/FrmClienti.h"
#include "platform/components/ComponentExport.h"

namespace torclienti {

QObject* creaConfigura()
{
    return new frame::Configura({QStringLiteral("Anagrafica"), QStringLiteral("TorClienti"),
                                 []() -> QWidget* { return new FrmClienti(frame::host()); }});
}

} // namespace torclienti

BRX_COMPONENT_LIBRARY({"TorClienti.Configura", &torclienti::creaConfigura})
