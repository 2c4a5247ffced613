// The component table of the register print library: its Configura on the
// module frame, which opens FrmStampaCassa for the module key "Stampe".
#include "frame/Configura.h"
#include "frame/LibraryValues.h"
#include "modules/registerprint/FrmStampaCassa.h"
#include "platform/components/ComponentExport.h"

namespace torstampaa {

QObject* creaConfigura()
{
    return new frame::Configura({QStringLiteral("Stampe"), QStringLiteral("TorStampaA"),
                                 []() -> QWidget* { return new FrmStampaCassa(frame::host(), frame::valori()); }});
}

} // namespace torstampaa

BRX_COMPONENT_LIBRARY({"TorStampaA.Configura", &torstampaa::creaConfigura})
