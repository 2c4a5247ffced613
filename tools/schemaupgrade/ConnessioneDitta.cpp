/*
 * Builds a company's connection string and engine text from its stored row. Access is tested
 * first, then SQL Server (with SQLOLEDB matched in any case), then MySQL ODBC, and every other
 * test is case-sensitive. An unrecognised text leaves both stringa and motore empty. The Access
 * branch swaps ODBC-style key names in the tail for Jet ones.
 */
#include "tools/schemaupgrade/ConnessioneDitta.h"

#include "platform/paths/Paths.h"

namespace schemora {

QString prefissoJet()
{
    return QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;") + QStringLiteral("Persist Security Info=False;")
        + QStringLiteral("Data Source=");
}

ConnessioneDitta ConnessioneDitta::costruisci(const QString& cartellaProgramma, const QString& database,
                                              const QString& connessione, const QString& connessione2,
                                              bool addPath)
{
    ConnessioneDitta ditta;
    if (connessione.contains(QLatin1String("Microsoft Access"))
        || connessione.contains(QLatin1String("Microsoft.Jet.OLEDB"))) {
        // The file is named natively and found without regard to case, as the
        // suite's folders are ("database", "Database").
        const QString file = addPath
            ? platform::paths::resolve(cartellaProgramma, QStringLiteral("database\\") + database)
            : platform::paths::toNative(database);
        QString coda = connessione2;
        // All occurrences are replaced, case-sensitively: ";Uid=u;Pwd=p" becomes ";User
        // Id=u;Password=p".
        coda.replace(QLatin1String("Uid"), QLatin1String("User Id"));
        coda.replace(QLatin1String("Pwd"), QLatin1String("Password"));
        ditta.stringa = prefissoJet() + file + coda;
        ditta.motore = MotoreAccess;
    } else if (connessione.contains(QLatin1String("SQL Server"))
               || connessione.toUpper().contains(QLatin1String("SQLOLEDB"))) {
        // Joined without separators, so "A=" + "db" + ";B" gives "A=db;B".
        ditta.stringa = connessione + database + connessione2;
        ditta.motore = MotoreSqlServer;
    } else if (connessione.contains(QLatin1String("MySQL ODBC"))) {
        ditta.stringa = connessione + database + connessione2;
        ditta.motore = MotoreMySql;
    }
    return ditta;
}

} // namespace schemora
