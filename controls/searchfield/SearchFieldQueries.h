#pragma once
// What the search field reads through the host object.
#include "platform/db/Recordset.h"

#include <QString>

namespace platform::host {
class Applicazione;
}

namespace txttorricerca {

// The control's Query on the company database, run as stored (it is part of
// the host form's design, not typed by anyone).
platform::db::RecordsetPtr openRecords(platform::host::Applicazione& host, const QString& query);
// The search window's saved views (preferences database) and the company's operators.
platform::db::RecordsetPtr openViews(platform::host::Applicazione& host);
platform::db::RecordsetPtr openOperators(platform::host::Applicazione& host);
// The menu row of a module code (table estensioni of the menu database).
platform::db::RecordsetPtr openMenuRow(platform::host::Applicazione& host, const QString& modulo);

} // namespace txttorricerca
