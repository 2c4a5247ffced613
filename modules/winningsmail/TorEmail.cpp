// The component table of the e-mail library: its Configura on the module frame,
// which opens FrmVincite for the module key "email".
#include "frame/Configura.h"
#include "frame/LibraryValues.h"
#include "modules/winningsmail/FrmVincite.h"
#include "platform/components/ComponentExport.h"

namespace toremail {

QObject* creaConfigura()
{
    return new frame::Configura({QStringLiteral("email"), QStringLiteral("TorEmail"),
                                 []() -> QWidget* { return new FrmVincite(frame::host(), frame::valori()); }});
}

} // namespace toremail

BRX_COMPONENT_LIBRARY({"TorEmail.Configura", &toremail::creaConfigura})
