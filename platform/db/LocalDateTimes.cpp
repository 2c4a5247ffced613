#include "platform/db/LocalDateTimes.h"

namespace platform::db {

QDateTime LocalDateTimes::make(QDate date, QTime time)
{
    const qint64 jd = date.toJulianDay();
    auto it = m_days.constFind(jd);
    if (it == m_days.cend())
        it = m_days.insert(jd, day(date));
    if (!it->steady)
        return QDateTime(date, time);
    return QDateTime(date, time, Qt::OffsetFromUTC, it->offset);
}

LocalDateTimes::Day LocalDateTimes::day(QDate date)
{
    if (!m_zoneRead) {
        m_zoneRead = true;
        // The system zone's rules in memory; trusted only when they give what
        // local time gives now (a zone Qt names otherwise than the C library
        // falls back to local time per day).
        const QTimeZone zone = QTimeZone::systemTimeZone();
        const QDateTime now = QDateTime::currentDateTime();
        if (zone.isValid() && zone.offsetFromUtc(now) == now.offsetFromUtc())
            m_zone = zone;
    }
    const int start = offsetAtMidnight(date);
    return Day{start, start == offsetAtMidnight(date.addDays(1))};
}

int LocalDateTimes::offsetAtMidnight(QDate date) const
{
    return m_zone ? QDateTime(date, QTime(0, 0), *m_zone).offsetFromUtc() : QDateTime(date, QTime(0, 0)).offsetFromUtc();
}

} // namespace platform::db
