// TorConcessionari's component table: its Configura opens the concessionaire
// registry on the module key "Concessionari" and loads no operator row.
#include "frame/Configura.h"
#include "frame/LibraryValues.h"
#include "modules/concessionaires/FrmAnagConcessionari.h"
#include "platform/components/ComponentExport.h"

namespace torconcessionari {

QObject* creaConfigura()
{
    return new frame::Configura({QStringLiteral("Concessionari"), QStringLiteral("TorConcessionari"),
                                 []() -> QWidget* { return new FrmAnagConcessionari(frame::host()); }, false});
}

} // namespace torconcessionari

BRX_COMPONENT_LIBRARY({"TorConcessionari.Configura", &torconcessionari::creaConfigura})
