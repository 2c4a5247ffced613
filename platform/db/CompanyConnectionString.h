#pragma once
// The connection string of a company, composed from its row of aziende.
#include <QString>

namespace platform::db {

class Recordset;

// connessione, then (AddPath yes; Null is no) the program folder's "database"
// folder, then Database, then connessione2, each Null taken as empty. The current
// row of the recordset is the company.
QString companyConnectionString(const Recordset& azienda, const QString& programFolder);

} // namespace platform::db
