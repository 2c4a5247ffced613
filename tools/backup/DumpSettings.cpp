/*
 * Reads how MariaDB companies are dumped from the installation's settings, the user falling back
 * to "root" when unset.
 */
#include "tools/backup/DumpSettings.h"

#include "platform/paths/Paths.h"
#include "platform/settings/Settings.h"

namespace torbackup {

DumpSettings DumpSettings::read(const QString& installationFolder)
{
    const platform::settings::InstallationSettings settings(platform::paths::toNative(installationFolder));
    const QString section = QStringLiteral("TorBackup");
    // The option file is read with no default, so a missing key leaves it empty, which the header
    // treats as no file and no password.
    return {settings.value(section, QStringLiteral("DumpUser"), QStringLiteral("root")),
            platform::paths::toNative(settings.value(section, QStringLiteral("DumpOptionsFile")))};
}

} // namespace torbackup
