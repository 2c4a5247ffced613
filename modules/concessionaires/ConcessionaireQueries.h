#pragma once
// The concessionaire module's SQL, as named queries.
#include "platform/db/Recordset.h"

namespace platform::host {
class Applicazione;
}

namespace torconcessionari {

// Every row of the chart of accounts (company database).
platform::db::RecordsetPtr openChartOfAccounts(platform::host::Applicazione& host);
// Deletes the company links of a concessionaire's code (company database).
void deleteCompanyLinks(platform::host::Applicazione& host, const QString& codiceConcessionario);

} // namespace torconcessionari
