/*
 * Builds the server-level and company-level connection settings for a creation target and probes
 * them. Every open goes through ConnectionOpener, and DatabaseEsistente and VerificaConnessione
 * treat any platform::Error as a connection that did not open. VerificaConnessione first asks
 * whether to reuse an existing company database, then tries the primary driver and, only where the
 * target has one, the alternative, and reports which one worked.
 */
#include "tools/companycreator/ConnectionCheck.h"

#include "platform/errors/Error.h"
#include "platform/paths/Paths.h"

namespace fondaria {

using platform::db::ConnectionInfo;
using platform::db::Engine;

CreatorConnections connectionsFor(const CreatorTarget& target)
{
    CreatorConnections c;
    switch (target.kind) {
    case DatabaseKind::Access:
        c.server.engine = Engine::Access;
        c.server.file = platform::paths::resolve(target.folder, QStringLiteral("Parametri/Brixola.mdb"));
        // Access offers the alternative driver; for the server kinds only MySQL does, so SQL
        // Server never has one.
        c.hasAlternative = true;
        c.company.engine = Engine::Access;
        c.company.file = platform::paths::resolve(target.folder, QStringLiteral("database/") + target.name
                                                                      + QStringLiteral(".mdb"));
        return c;
    case DatabaseKind::SqlServer:
    case DatabaseKind::MySql: {
        const bool mySql = target.kind == DatabaseKind::MySql;
        c.server.engine = mySql ? Engine::MySql : Engine::SqlServer;
        c.server.server = target.server.host;
        c.server.port = target.server.port.toInt(); // 0, the engine's own, when empty
        c.server.user = target.server.user;
        c.server.password = target.server.password;
        // The server connection goes to the engine's system database, because the company's own
        // database may not exist yet.
        c.server.database = mySql ? QStringLiteral("mysql") : QStringLiteral("master");
        c.hasAlternative = mySql;
        // The company connection keeps the host, port and credentials and changes only the
        // database.
        c.company = c.server;
        c.company.database = target.name;
        return c;
    }
    case DatabaseKind::None:
        break;
    }
    return c;
}

platform::db::ConnectionPtr ConnectionOpener::open(const ConnectionInfo& info, DriverChoice driver) const
{
    // With MySQL the alternative choice always throws here, so VerificaConnessione's fallback
    // cannot select it.
    if (driver == DriverChoice::Alternative && info.engine == Engine::MySql)
        throw platform::Error(platform::Error::DriverError,
                              QStringLiteral("Il driver {MySQL ODBC 3.51 Driver} non è disponibile."));
    return platform::db::Connection::open(info);
}

bool DatabaseEsistente(const CreatorTarget& target, const ConnectionOpener& opener)
{
    if (target.kind == DatabaseKind::None)
        return false;
    try {
        // Opening the company's own database succeeds only when that database is already there;
        // any platform::Error counts as absent.
        opener.open(connectionsFor(target).company, DriverChoice::Primary)->close();
        return true;
    } catch (const platform::Error&) {
        return false;
    }
}

ConnectionTestResult VerificaConnessione(const CreatorTarget& target, const ConnectionOpener& opener,
                                         const std::function<bool()>& continueWithExisting)
{
    ConnectionTestResult result;
    if (target.kind == DatabaseKind::None)
        return result;
    // An existing database is reused only if the callback agrees; otherwise the result is marked
    // declined and no driver is tried.
    if (DatabaseEsistente(target, opener) && !continueWithExisting()) {
        result.declined = true;
        return result;
    }
    const CreatorConnections connections = connectionsFor(target);
    const auto opens = [&](DriverChoice driver) {
        try {
            opener.open(connections.server, driver)->close();
            return true;
        } catch (const platform::Error&) {
            return false;
        }
    };
    if (opens(DriverChoice::Primary))
        result.choice = DriverChoice::Primary;
    else if (connections.hasAlternative && opens(DriverChoice::Alternative))
        result.choice = DriverChoice::Alternative;
    result.connected = result.choice != DriverChoice::None;
    return result;
}

} // namespace fondaria
