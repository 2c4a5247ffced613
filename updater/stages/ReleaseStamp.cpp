#include "updater/stages/ReleaseStamp.h"

#include "updater/signing/ArchivesStatement.h"
#include "updater/signing/ReleaseStatement.h"

#include <QFile>

namespace updater::stages {

namespace {

// Far above the archives file of any release: a line for each of its archives.
constexpr qint64 kLargestArchivesFile = 64 << 20;

std::optional<signing::ArchivesStatement> readArchives(const QString& file)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly) || in.size() > kLargestArchivesFile)
        return std::nullopt;
    return signing::parseArchives(in.readAll());
}

} // namespace

std::optional<ReleaseStamp> readReleaseStamp(const QString& file)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return std::nullopt;
    // A stamp is a short line; anything longer is not one.
    const std::optional<signing::ReleaseStatement> statement = signing::parseStatement(in.read(128));
    if (!statement)
        return std::nullopt;
    return ReleaseStamp{statement->release, statement->listSha256};
}

bool stampNamesList(const ReleaseStamp& stamp, const QString& listFile)
{
    const QByteArray hash = signing::fileSha256(listFile);
    return !hash.isEmpty() && hash == stamp.listSha256;
}

std::optional<QMap<QString, QByteArray>> readArchiveHashes(const QString& file, const ReleaseStamp& stamp)
{
    const std::optional<signing::ArchivesStatement> statement = readArchives(file);
    // Each file is signed on its own: only the repeated line ties these archives to this release.
    if (!statement || statement->release.release != stamp.release || statement->release.listSha256 != stamp.listSha256)
        return std::nullopt;
    return statement->archiveSha256;
}

std::optional<ReleaseStamp> readArchivesRelease(const QString& file)
{
    const std::optional<signing::ArchivesStatement> statement = readArchives(file);
    if (!statement)
        return std::nullopt;
    return ReleaseStamp{statement->release.release, statement->release.listSha256};
}

QString archiveKey(const QStringList& segments)
{
    return segments.join(QLatin1Char('/')) + QStringLiteral(".zip");
}

bool isRollback(quint64 release, std::optional<quint64> lastAccepted)
{
    return lastAccepted && release < *lastAccepted;
}

} // namespace updater::stages
