#include "updater/stages/ReleaseStamp.h"

#include <QFile>
#include <QRegularExpression>

namespace updater::stages {

std::optional<quint64> readReleaseStamp(const QString& file)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return std::nullopt;
    // A stamp is a short line; anything longer is not one.
    const QByteArray text = in.read(64);
    static const QRegularExpression stamp(QStringLiteral("^([0-9]{1,19})(\r\n|\n)?$"));
    const QRegularExpressionMatch match = stamp.match(QString::fromLatin1(text));
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(1).toULongLong();
}

bool isRollback(quint64 release, std::optional<quint64> lastAccepted)
{
    return lastAccepted && release < *lastAccepted;
}

} // namespace updater::stages
