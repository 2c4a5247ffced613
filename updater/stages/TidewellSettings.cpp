/*
 * Reads the updater's settings and the floor of accepted releases from the installation's settings
 * file, all under one section. Storing a release number writes it and then reads it back, so a
 * caller learns whether the new floor actually holds.
 */
#include "updater/stages/TidewellSettings.h"

#include "platform/settings/Settings.h"

#include <exception>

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
    // An empty or missing format falls back to day/month/four-digit year, so the update list's
    // days can still be read.
    if (settings.dateFormat.isEmpty())
        settings.dateFormat = QStringLiteral("dd/MM/yyyy");
    return settings;
}

std::optional<quint64> lastAcceptedRelease(const QString& programFolder)
{
    bool ok = false;
    // toULongLong fails on an empty or non-numeric value, so a missing key or a text such as "abc"
    // gives nullopt, not a floor of 0.
    const quint64 release = platform::settings::InstallationSettings(programFolder)
                                .value(kSection, kLastRelease)
                                .toULongLong(&ok);
    return ok ? std::optional<quint64>(release) : std::nullopt;
}

bool storeAcceptedRelease(const QString& programFolder, quint64 release)
{
    try {
        platform::settings::InstallationSettings(programFolder)
            .setValue(kSection, kLastRelease, QString::number(release));
    } catch (const std::exception&) {
        // A write that throws counts as not stored; checkRelease then refuses the release.
        return false;
    }
    // The settings file is replaced whole or not at all: what reads back is what holds.
    return lastAcceptedRelease(programFolder) == release;
}

} // namespace updater::stages
