#pragma once
// The values the wizard starts with, from the [Fondaria] section of the
// installation's Parametri/Installazione.ini: the first operator of a new
// company and the SQL Server administrator. Never logged.
#include <QString>

namespace fondaria {

struct CreatorDefaults {
    QString operatorCode;
    QString operatorPassword;
    QString sqlServerUser;
    QString sqlServerPassword;

    static CreatorDefaults read(const QString& programFolder);
};

} // namespace fondaria
