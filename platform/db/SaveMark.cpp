/*
 * Builds a fresh save mark from the UTC time to the second, followed by a random UUID's hex
 * digits.
 */
#include "platform/db/SaveMark.h"

#include <QDateTime>
#include <QUuid>

namespace platform::db {

SaveMark SaveMark::fresh()
{
    return SaveMark(QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddHHmmss"))
                    + QUuid::createUuid().toString(QUuid::Id128));
}

} // namespace platform::db
