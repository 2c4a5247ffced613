/*
 * Turns a company's stored connection columns into a full connection string and one of the three
 * engine texts. The test order decides the engine: a text naming both Access and SQL Server counts
 * as Access. Only the SQLOLEDB test ignores case. An unrecognised text leaves both fields empty.
 */
#include "tools/schemaupgrade/CompanyConnection.h"

#include "platform/paths/Paths.h"

namespace schemora {

QString jetPrefix()
{
    return QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;") + QStringLiteral("Persist Security Info=False;")
        + QStringLiteral("Data Source=");
}

CompanyConnection CompanyConnection::build(const QString& programFolder, const QString& database,
                                           const QString& connectionText, const QString& connectionTail,
                                           bool addPath)
{
    CompanyConnection company;
    if (connectionText.contains(QLatin1String("Microsoft Access"))
        || connectionText.contains(QLatin1String("Microsoft.Jet.OLEDB"))) {
        // The file is named natively and found without regard to case, as the
        // suite's folders are ("database", "Database").
        const QString file = addPath
            ? platform::paths::resolve(programFolder, QStringLiteral("database\\") + database)
            : platform::paths::toNative(database);
        // Every occurrence is replaced, case-sensitively: ";Uid=u;Pwd=p" becomes ";User
        // Id=u;Password=p".
        QString tail = connectionTail;
        tail.replace(QLatin1String("Uid"), QLatin1String("User Id"));
        tail.replace(QLatin1String("Pwd"), QLatin1String("Password"));
        company.connectionString = jetPrefix() + file + tail;
        company.engine = EngineAccess;
    } else if (connectionText.contains(QLatin1String("SQL Server"))
               || connectionText.toUpper().contains(QLatin1String("SQLOLEDB"))) {
        // The pieces are joined with nothing between them, so "A=" + "db" + ";B" gives "A=db;B".
        company.connectionString = connectionText + database + connectionTail;
        company.engine = EngineSqlServer;
    } else if (connectionText.contains(QLatin1String("MySQL ODBC"))) {
        company.connectionString = connectionText + database + connectionTail;
        company.engine = EngineMySql;
    }
    return company;
}

} // namespace schemora
