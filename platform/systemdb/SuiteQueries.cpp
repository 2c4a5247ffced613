/*
 * Returns the fixed SQL text shared by the console and the updater; where a value is needed it is
 * marked "?" and bound by the caller.
 */
#include "platform/systemdb/SuiteQueries.h"

namespace platform::systemdb::SuiteQueries {

QString loginOperators() { return QStringLiteral("select * from operatori order by codiceutente"); }
QString loginCompanies() { return QStringLiteral("select * from aziende order by codiceazienda"); }
QString companyRow() { return QStringLiteral("select * from Aziende where codiceazienda=?"); }
QString companyOperator() { return QStringLiteral("select * from operatori where codiceUtente=?"); }
QString updateRunTable() { return QStringLiteral("select * from Tidewell"); }
// Binds nothing and removes every row of the Tidewell table.
QString emptyUpdateRunTable() { return QStringLiteral("delete * from Tidewell"); }

} // namespace platform::systemdb::SuiteQueries
