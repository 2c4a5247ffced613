#pragma once
// Date-times read from stored local text, made without asking the C library
// for each value. A QDateTime in local time looks the zone up whenever one is
// made (with TZ unset, glibc checks the zone file each time); here the zone's
// offset is worked out once per day from the system zone's rules, read once,
// and each value carries it: the same instant and the same date and time of
// day as local time. On a day the offset changes, each value is made in local
// time as usual.
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QTime>
#include <QTimeZone>
#include <optional>

namespace platform::db {

class LocalDateTimes {
public:
    QDateTime make(QDate date, QTime time);

private:
    struct Day {
        int offset = 0;      // seconds east of UTC all that day
        bool steady = false; // the offset holds from midnight to midnight
    };
    Day day(QDate date);
    int offsetAtMidnight(QDate date) const;

    QHash<qint64, Day> m_days; // by julian day
    std::optional<QTimeZone> m_zone;
    bool m_zoneRead = false;
};

} // namespace platform::db
