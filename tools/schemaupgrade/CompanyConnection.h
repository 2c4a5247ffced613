#pragma once
// A company's connection string and engine text, built from its `aziende` row
// by the upgrader's own rule (case-sensitive tests on `connessione`).
#include <QString>

namespace schemora {

// Engine texts; every later test on them is an exact comparison.
inline const QString EngineAccess = QStringLiteral("MSAccess");
inline const QString EngineSqlServer = QStringLiteral("MSSQL");
inline const QString EngineMySql = QStringLiteral("MySql");

// "Provider=Microsoft.Jet.OLEDB.4.0;Persist Security Info=False;Data Source="
QString jetPrefix();

struct CompanyConnection {
    QString connectionString; // empty when the engine is not recognised
    QString engine;  // EngineAccess, EngineSqlServer, EngineMySql or empty

    // The row's columns as stored. For Access, the file is `Database`, under
    // the program folder's "database" folder when addPath is true.
    static CompanyConnection build(const QString& programFolder, const QString& database,
                                   const QString& connectionText, const QString& connectionTail,
                                   bool addPath);
};

} // namespace schemora
