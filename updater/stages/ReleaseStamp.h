#pragma once
// The release stamp beside the update list ("<list>.stamp", signed like the list):
// one line holding the release's number, which only grows from one release to the
// next, and the SHA-256 of the list it was made for. A number below the last one
// accepted is an old release served again; a list of another hash is not the
// stamp's release. Beside it, "<list>.archivi" (signed too) repeats the stamp's line
// and names the SHA-256 of each archive of the release: an archive of another hash
// is not the release's.
#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>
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

// The SHA-256 of each archive, by archiveKey(), that the archives file names;
// nullopt when the file is not one or its first line is not the stamp's.
std::optional<QMap<QString, QByteArray>> readArchiveHashes(const QString& file, const ReleaseStamp& stamp);

// The release an archives file belongs to (its first line); nullopt when the file
// is not one.
std::optional<ReleaseStamp> readArchivesRelease(const QString& file);

// How the archives file names the archive of a list line's path (its names, as
// releaseSegments gives them): its path below the list's folder, "bin/a.dll.zip".
QString archiveKey(const QStringList& segments);

// True when `release` is older than the last one accepted (none kept: never).
bool isRollback(quint64 release, std::optional<quint64> lastAccepted);

} // namespace updater::stages
