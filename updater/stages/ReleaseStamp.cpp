#include "updater/stages/ReleaseStamp.h"

#include "updater/signing/ReleaseStatement.h"

#include <QFile>

namespace updater::stages {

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

bool isRollback(quint64 release, std::optional<quint64> lastAccepted)
{
    return lastAccepted && release < *lastAccepted;
}

} // namespace updater::stages
