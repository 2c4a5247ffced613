#include "updater/stages/TidewellSettings.h"

#include "platform/settings/Settings.h"

namespace updater::stages {

namespace {

const QString kSection = QStringLiteral("Tidewell");
const QString kLastRelease = QStringLiteral("LastAcceptedRelease");

} // namespace

TidewellSettings TidewellSettings::read(const QString& programFolder)
{
    const platform::settings::InstallationSettings ini(programFolder);
    TidewellSettings settings;
    settings.server = ini.value(kSection, QStringLiteral("Server")).trimmed();
    settings.publicKey = ini.value(kSection, QStringLiteral("ChiavePubblica")).trimmed();
    settings.dateFormat = ini.value(kSection, QStringLiteral("FormatoData")).trimmed();
    if (settings.dateFormat.isEmpty())
        settings.dateFormat = QStringLiteral("dd/MM/yyyy");
    return settings;
}

std::optional<quint64> lastAcceptedRelease(const QString& programFolder)
{
    bool ok = false;
    const quint64 release = platform::settings::InstallationSettings(programFolder)
                                .value(kSection, kLastRelease)
                                .toULongLong(&ok);
    return ok ? std::optional<quint64>(release) : std::nullopt;
}

void storeAcceptedRelease(const QString& programFolder, quint64 release)
{
    platform::settings::InstallationSettings(programFolder).setValue(kSection, kLastRelease, QString::number(release));
}

} // namespace updater::stages
