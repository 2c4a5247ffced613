#pragma once
// The release stamp beside the update list ("<list>.stamp", signed like the list):
// the release's number, which only grows from one release to the next, the SHA-256
// of the list it was made for and the SHA-256 of each archive of the release. A
// number below the last one accepted is an old release served again; a list or an
// archive of another hash is not the stamp's release.
#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <optional>

namespace updater::stages {

struct ReleaseStamp {
    quint64 release = 0;
    QByteArray listSha256;                   // lower-case hex
    QMap<QString, QByteArray> archiveSha256; // by archiveKey()
};

// The stamp in a file; nullopt when the file is not one.
std::optional<ReleaseStamp> readReleaseStamp(const QString& file);

// True when the list file is the one the stamp names.
bool stampNamesList(const ReleaseStamp& stamp, const QString& listFile);

// How the stamp names the archive of a list line's path (its names, as
// releaseSegments gives them): its path below the list's folder, "bin/a.dll.zip".
QString archiveKey(const QStringList& segments);

// True when `release` is older than the last one accepted (none kept: never).
bool isRollback(quint64 release, std::optional<quint64> lastAccepted);

} // namespace updater::stages
