// The component table of TorVincite: its Configura opens the winnings list for
// the module key "Vincite".
#include "frame/Configura.h"
#include "frame/LibraryValues.h"
#include "modules/winnings/FrmVincite.h"
#include "platform/components/ComponentExport.h"

namespace torvincite {

QObject* creaConfigura()
{
    return new frame::Configura({QStringLiteral("Vincite"), QStringLiteral("TorVincite"),
                                 []() -> QWidget* { return new FrmVincite(frame::host(), frame::valori()); }});
}

} // namespace torvincite

BRX_COMPONENT_LIBRARY({"TorVincite.Configura", &torvincite::creaConfigura})
