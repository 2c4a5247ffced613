#pragma once
// A company's connection string and engine text, built from its `aziende` row
// by the upgrader's own rule (case-sensitive tests on `connessione`).
#include <QString>

namespace schemora {

// Engine texts; every later test on them is an exact comparison.
inline const QString MotoreAccess = QStringLiteral("MSAccess");
inline const QString MotoreSqlServer = QStringLiteral("MSSQL");
inline const QString MotoreMySql = QStringLiteral("MySql");

// "Provider=Microsoft.Jet.OLEDB.4.0;Persist Security Info=False;Data Source="
QString prefissoJet();

struct ConnessioneDitta {
    QString stringa; // empty when the engine is not recognised
    QString motore;  // MotoreAccess, MotoreSqlServer, MotoreMySql or empty

    // The row's columns as stored. For Access, the file is `Database`, under
    // the program folder's "database" folder when addPath is true.
    static ConnessioneDitta costruisci(const QString& cartellaProgramma, const QString& database,
                                       const QString& connessione, const QString& connessione2,
                                       bool addPath);
};

} // namespace schemora
