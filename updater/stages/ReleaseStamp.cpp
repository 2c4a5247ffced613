#include "updater/stages/ReleaseStamp.h"

#include "updater/signing/ReleaseStatement.h"

#include <QFile>

namespace updater::stages {

namespace {

// Far above the stamp of any release: a line for each of its archives.
constexpr qint64 kLargestStamp = 64 << 20;

} // namespace

std::optional<ReleaseStamp> readReleaseStamp(const QString& file)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly) || in.size() > kLargestStamp)
        return std::nullopt;
    const std::optional<signing::ReleaseStatement> statement = signing::parseStatement(in.readAll());
    if (!statement)
        return std::nullopt;
    return ReleaseStamp{statement->release, statement->listSha256, statement->archiveSha256};
}

bool stampNamesList(const ReleaseStamp& stamp, const QString& listFile)
{
    const QByteArray hash = signing::fileSha256(listFile);
    return !hash.isEmpty() && hash == stamp.listSha256;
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
