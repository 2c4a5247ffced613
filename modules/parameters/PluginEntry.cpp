// TorParametri's component table: its Configura opens the parameters registry
// on the module key "Parametri".
#include "frame/Configura.h"
#include "frame/LibraryValues.h"
#include "modules/parameters/FrmAnagraficaOperatori.h"
#include "platform/components/ComponentExport.h"

namespace torparametri {

QObject* creaConfigura()
{
    return new frame::Configura({QStringLiteral("Parametri"), QStringLiteral("TorParametri"),
                                 []() -> QWidget* { return new FrmAnagraficaOperatori(frame::host()); }});
}

} // namespace torparametri

BRX_COMPONENT_LIBRARY({"TorParametri.Configura", &torparametri::creaConfigura})
