#pragma once
// The parameters registry's SQL, as named queries.
#include "platform/db/Recordset.h"

namespace platform::host {
class Applicazione;
}

namespace torparametri {

// The concessionaires' codes (company database), in the engine's order.
platform::db::RecordsetPtr openConcessionaireCodes(platform::host::Applicazione& host);
// The declaration prints (group "Vincite" of the menu database's stampe), by description.
platform::db::RecordsetPtr openDeclarationPrints(platform::host::Applicazione& host);

} // namespace torparametri
