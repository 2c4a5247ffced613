// The component library: BrixoApplicazione.Applicazione by ProgID.
#include "platform/components/ComponentExport.h"
#include "platform/host/impl/Applicazione.h"

#include <iterator>

BRX_COMPONENT_LIBRARY({"BrixoApplicazione.Applicazione",
                       []() -> QObject* { return new brixoapplicazione::Applicazione; }})
