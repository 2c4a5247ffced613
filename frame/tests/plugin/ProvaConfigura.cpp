// The component table of a test plug-in: its Configura on the frame.
#include "frame/Configura.h"
#include "frame/tests/plugin/FrmProva.h"
#include "platform/components/ComponentExport.h"

namespace frameprova {

QObject* creaConfigura()
{
    return new frame::Configura({QStringLiteral(PROVA_CHIAVE), QStringLiteral(PROVA_LIBRERIA),
                                 []() -> QWidget* { return new FrmProva; }});
}

} // namespace frameprova

BRX_COMPONENT_LIBRARY({PROVA_LIBRERIA ".Configura", &frameprova::creaConfigura})
