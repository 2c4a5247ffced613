/*
 * Joins a company row's connection prefix, its database name (optionally placed under the program
 * folder's "database" folder) and its suffix into one connection string.
 */
#include "platform/db/CompanyConnectionString.h"

#include "platform/db/Recordset.h"
#include "platform/paths/Paths.h"

namespace platform::db {

QString companyConnectionString(const Recordset& azienda, const QString& programFolder)
{
    const QString database = azienda.text(QStringLiteral("Database"));
    // A table without an AddPath column is read as AddPath no.
    const bool addPath = azienda.hasField(QStringLiteral("AddPath")) && azienda.value(QStringLiteral("AddPath")).toBool();
    return azienda.text(QStringLiteral("connessione"))
        + (addPath ? platform::paths::resolve(programFolder, QStringLiteral("database/") + database) : database)
        + azienda.text(QStringLiteral("connessione2"));
}

} // namespace platform::db
