#pragma once
// The updater's settings of the installation: section [Tidewell] of
// Parametri/Installazione.ini.
#include <QString>
#include <QtGlobal>
#include <optional>

namespace updater::stages {

struct TidewellSettings {
    QString server;     // host[:port][/path] of the update server; empty: no updates
    QString publicKey;  // the release key (base64 of its DER form); empty: no updates
    QString dateFormat; // how the update list writes a day (Qt date format)

    static TidewellSettings read(const QString& programFolder);
};

// The number of the last release whose list was accepted for installation, the
// floor below which no release is taken; nullopt when none is kept.
std::optional<quint64> lastAcceptedRelease(const QString& programFolder);
// False when the number does not read back as stored.
bool storeAcceptedRelease(const QString& programFolder, quint64 release);

} // namespace updater::stages
