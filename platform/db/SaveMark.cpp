#include "platform/db/SaveMark.h"

#include <QDateTime>
#include <QUuid>

namespace platform::db {

QString SaveMark::firstOf(const QDateTime& moment)
{
    return moment.toUTC().toString(QStringLiteral("yyyyMMddHHmmss"));
}

SaveMark SaveMark::fresh()
{
    return SaveMark(firstOf(QDateTime::currentDateTimeUtc()) + QUuid::createUuid().toString(QUuid::Id128));
}

} // namespace platform::db
