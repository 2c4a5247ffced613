#pragma once
// Date-times read from stored local text, made without asking the C library
// for each value. A QDateTime in local time looks the zone up whenever one is
// made (with TZ unset, glibc checks the zone file each time); here the zone's
// offset is looked up once per day and each value carries it: the same instant
// and the same date and time of day as local time. On a day the offset
// changes, each value is made in local time as usual.
#include <QDate>
#include <QDateTime>
#include <QTime>
#include <array>

namespace platform::db {

class LocalDateTimes {
public:
    QDateTime make(QDate date, QTime time);

private:
    struct Day {
        qint64 julianDay = 0;
        int offset = 0;        // seconds east of UTC all that day
        bool steady = false;   // the offset holds from midnight to midnight
        bool known = false;
    };
    std::array<Day, 64> m_days; // by julian day, modulo the size
};

} // namespace platform::db
