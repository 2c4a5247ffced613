/*
 * Reads the wizard's starting values from the [Fondaria] section of the program folder's
 * installation settings: the first operator's code and password, and the SQL Server
 * administrator's user and password.
 */
#include "tools/companycreator/CreatorDefaults.h"

#include "platform/settings/Settings.h"

namespace fondaria {

CreatorDefaults CreatorDefaults::read(const QString& programFolder)
{
    const platform::settings::InstallationSettings settings(programFolder);
    const QString section = QStringLiteral("Fondaria");
    return {settings.value(section, QStringLiteral("OperatorCode")),
            settings.value(section, QStringLiteral("OperatorPassword")),
            settings.value(section, QStringLiteral("SqlServerUser")),
            settings.value(section, QStringLiteral("SqlServerPassword"))};
}

} // namespace fondaria
