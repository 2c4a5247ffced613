/*
 * Opens the two recordsets behind the form's lists: concessionaire codes from the company
 * database, and the menu database's prints of group Vincite sorted by description.
 */
#include "modules/parameters/ParameterQueries.h"

#include "platform/host/Applicazione.h"

namespace torparametri {

platform::db::RecordsetPtr openConcessionaireCodes(platform::host::Applicazione& host)
{
    return host.openrecordset(QStringLiteral("select codiceConcessionario from anagraficaconcessionari"));
}

platform::db::RecordsetPtr openDeclarationPrints(platform::host::Applicazione& host)
{
    return host.OpenRecordsetMenu(
        QStringLiteral("select descrizione from stampe where codicestampa=? order by descrizione asc"),
        {QStringLiteral("Vincite")});
}

} // namespace torparametri
