/*
 * Opens the search field's recordsets through the host object, each on the database that the host
 * method serves. The control's own query goes to the company database, views to the preferences
 * database, operators to the company database, and module rows to the menu database. Only
 * openMenuRow takes a runtime value, and it passes it as a bound parameter.
 */
#include "controls/searchfield/SearchFieldQueries.h"

#include "platform/host/Applicazione.h"

namespace txttorricerca {

platform::db::RecordsetPtr openRecords(platform::host::Applicazione& host, const QString& query)
{
    return host.openrecordset(query);
}

platform::db::RecordsetPtr openViews(platform::host::Applicazione& host)
{
    return host.OpenRecordSetPreferenze(QStringLiteral("select * from viste"));
}

platform::db::RecordsetPtr openOperators(platform::host::Applicazione& host)
{
    return host.openrecordset(QStringLiteral("select * from operatori"));
}

platform::db::RecordsetPtr openMenuRow(platform::host::Applicazione& host, const QString& modulo)
{
    // The module code fills the ? placeholder from the list, so the code is never spliced into the
    // SQL text.
    return host.OpenRecordsetMenu(QStringLiteral("select * from estensioni where codice=?"), {modulo});
}

} // namespace txttorricerca
