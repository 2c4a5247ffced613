/*
 * Named SQL run through the host: one query opens the whole chart of accounts, the other deletes a
 * concessionaire's company links with its code bound as a parameter.
 */
#include "modules/concessionaires/ConcessionaireQueries.h"

#include "platform/host/Applicazione.h"

namespace torconcessionari {

platform::db::RecordsetPtr openChartOfAccounts(platform::host::Applicazione& host)
{
    return host.openrecordset(QStringLiteral("select * from anagraficapianoconti "));
}

void deleteCompanyLinks(platform::host::Applicazione& host, const QString& codiceConcessionario)
{
    host.Execute(QStringLiteral("delete * from anagraficaaziendeconcessionari where codiceconcessionario = ?"),
                 {codiceConcessionario});
}

} // namespace torconcessionari
