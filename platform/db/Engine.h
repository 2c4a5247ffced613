#pragma once
#include <QString>

namespace platform::db {

// Access files are SQLite databases here; SQL Server is reached through ODBC/FreeTDS.
enum class Engine { Access, SqlServer, MySql };

// What a connection string says, by the suite's one rule applied to the values
// of its Provider= and Driver= keys only (first match wins, without regard to
// case): "Microsoft Access" or "Microsoft.Jet.OLEDB" -> Access (file from Dbq=
// or Data Source=); "SQL Server" or "SQLOLEDB" -> SqlServer; "MySQL" -> MySql.
// The other values (server, database, user, password) never decide it. Throws
// platform::Error when no engine matches.
struct ConnectionInfo {
    Engine engine = Engine::Access;
    QString file;      // Access
    QString server;    // SqlServer, MySql
    int port = 0;      // 0: the engine's default
    QString database;  // SqlServer, MySql
    QString user;
    QString password;  // never logged, never in an error text
    bool exclusive = false;
    bool readOnly = false;           // Access: the file is only read (AccessFile.h)
    bool integratedSecurity = false; // SqlServer: Integrated Security / Trusted_Connection
    // MySql: how long, in seconds, a read from the server or a write to it may
    // wait (ReadTimeout=, WriteTimeout=). Longer than the server's own lock
    // wait (50 s), so that a save waiting on another workstation's row gets
    // the server's answer first.
    int readTimeout = 60;
    int writeTimeout = 60;

    static ConnectionInfo parse(const QString& connectionString);
};

} // namespace platform::db
