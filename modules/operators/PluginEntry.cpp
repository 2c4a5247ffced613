// TorOperatori's component table: its Configura opens the operator registry
// on the module key "Operatori".
#include "frame/Configura.h"
#include "frame/LibraryValues.h"
#include "modules/operators/FrmAnagraficaOperatori.h"
#include "platform/components/ComponentExport.h"

namespace toroperatori {

QObject* creaConfigura()
{
    return new frame::Configura({QStringLiteral("Operatori"), QStringLiteral("TorOperatori"),
                                 []() -> QWidget* { return new FrmAnagraficaOperatori(frame::host(), frame::valori()); }});
}

} // namespace toroperatori

BRX_COMPONENT_LIBRARY({"TorOperatori.Configura", &toroperatori::creaConfigura})
