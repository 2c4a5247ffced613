#pragma once
// The company's row of aziende: the connection parts the rest of the suite
// joins into the company's connection string (connessione, then the program
// folder's database folder when AddPath is set, then Database, then connessione2).
#include "tools/companycreator/CreatorTarget.h"

#include <QString>

namespace fondaria {

struct Registration {
    QString connessione;
    QString database;
    QString connessione2;
    bool addPath = false;
};

// The registered texts of a new company. The MySQL port goes in as ";Port=<n>"
// after the host, unless it is empty or 3306, so the row names the server it
// was created on; the SQL Server port as ",<n>" after the host unless empty or 1433.
Registration registrationFor(const CreatorTarget& target, DriverChoice choice);

// The old Jet form of an Access row and the driver form it is rewritten to.
inline constexpr char16_t kOldJetConnessione[] = u"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=";
inline constexpr char16_t kAccessConnessione[] = u"Driver={Microsoft Access Driver (*.mdb)};Dbq=";
inline constexpr char16_t kAccessConnessione2[] = u";Uid=Admin;Pwd=;";

// Why a typed server value cannot go into the registered texts, or empty when
// all can. Host, port and user must hold no ";", "=", braces, quotes or control
// characters; the password no ";" or braces (each would add keys of its own).
QString refusedServerValue(const ServerData& server);

} // namespace fondaria
