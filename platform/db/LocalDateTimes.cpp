#include "platform/db/LocalDateTimes.h"

namespace platform::db {

QDateTime LocalDateTimes::make(QDate date, QTime time)
{
    const qint64 jd = date.toJulianDay();
    Day& day = m_days[size_t(jd) % m_days.size()];
    if (!day.known || day.julianDay != jd) {
        const int start = QDateTime(date, QTime(0, 0)).offsetFromUtc();
        const int end = QDateTime(date.addDays(1), QTime(0, 0)).offsetFromUtc();
        day = Day{jd, start, start == end, true};
    }
    if (!day.steady)
        return QDateTime(date, time);
    return QDateTime(date, time, Qt::OffsetFromUTC, day.offset);
}

} // namespace platform::db
