#pragma once
// What the wizard creates: the engine chosen in CmbTipoDB, the program folder,
// the safe company name and the server data typed on the engine's page.
#include <QString>

namespace fondaria {

// The entries of CmbTipoDB, matched exactly; None for any other text.
enum class DatabaseKind { None, Access, SqlServer, MySql };
DatabaseKind kindFromText(const QString& comboText);

// Which connection of the connection test opened: the primary one, or the
// alternative with the older MySQL driver name.
enum class DriverChoice { None = 0, Primary = 1, Alternative = 2 };

struct ServerData {
    QString host;
    QString port;
    QString user;
    QString password; // never logged, never shown
};

struct CreatorTarget {
    DatabaseKind kind = DatabaseKind::None;
    QString folder; // the program folder, ending with a separator
    QString name;   // the safe company name
    ServerData server;
};

} // namespace fondaria
