#pragma once
// The release stamp beside the update list ("<list>.stamp", signed like the list):
// one line holding the release's number, which only grows from one release to the
// next, and the SHA-256 of the list it was made for. A number below the last one
// accepted is an old release served again; a list of another hash is not the
// stamp's release.
#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <optional>

namespace updater::stages {

struct ReleaseStamp {
    quint64 release = 0;
    QByteArray listSha256; // lower-case hex
};

// The stamp in a file; nullopt when the file is not one such line.
std::optional<ReleaseStamp> readReleaseStamp(const QString& file);

// True when the list file is the one the stamp names.
bool stampNamesList(const ReleaseStamp& stamp, const QString& listFile);

// True when `release` is older than the last one accepted (none kept: never).
bool isRollback(quint64 release, std::optional<quint64> lastAccepted);

} // namespace updater::stages
