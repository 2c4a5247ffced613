#pragma once
// The wizard's connection test: does the new company's database exist already,
// and does the server (or, for Access, the suite database) open with the data
// typed. Every connection is built from its parts, never from typed text.
#include "tools/companycreator/CreatorTarget.h"

#include "platform/db/Connection.h"

#include <functional>

namespace fondaria {

struct CreatorConnections {
    // Access: the suite database; SQL Server: its master database; MySQL: the
    // mysql database. Also the connection that creates a server database.
    platform::db::ConnectionInfo server;
    bool hasAlternative = false; // Access and MySQL name a second driver
    // The new company's database.
    platform::db::ConnectionInfo company;
};

CreatorConnections connectionsFor(const CreatorTarget& target);

// Opens the connections of the creator. The alternative MySQL driver of the old
// ODBC installations does not exist here: asking for it fails, so a test stands
// in for it to reach that branch.
class ConnectionOpener {
public:
    virtual ~ConnectionOpener() = default;
    // Throws platform::Error when the connection does not open.
    virtual platform::db::ConnectionPtr open(const platform::db::ConnectionInfo& info, DriverChoice driver) const;
};

struct ConnectionTestResult {
    bool connected = false;
    DriverChoice choice = DriverChoice::None;
    bool declined = false; // the user would not go on with an existing database
};

// True when the new company's database opens already (it is closed at once).
bool DatabaseEsistente(const CreatorTarget& target, const ConnectionOpener& opener);

// The existence check first: an existing database is used only when
// continueWithExisting answers true; otherwise the test declines and reports
// no connection. Then the primary connection, then the alternative.
ConnectionTestResult VerificaConnessione(const CreatorTarget& target, const ConnectionOpener& opener,
                                         const std::function<bool()>& continueWithExisting);

} // namespace fondaria
