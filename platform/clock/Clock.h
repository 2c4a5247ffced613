#pragma once
// The suite's one clock: whatever decides by date or time (the register's
// period, the backup's today and yesterday, stale sessions, audit stamps)
// reads it instead of the system clock, so tests can set the day.
#include <QDate>
#include <QDateTime>

namespace platform::clock {

// Local date and time. Normally the system clock; when set (by a test, or for
// a program through BRX_CLOCK=yyyy-MM-ddTHH:mm:ss) it starts from the set
// moment and advances in real time.
QDateTime now();
QDate today();

// Tests only: the clock starts from `start` now; an invalid value goes back
// to the system clock.
void setNow(const QDateTime& start);

// Tests only: the clock set for a scope, back to the system clock after it.
class ScopedNow {
public:
    explicit ScopedNow(const QDateTime& start) { setNow(start); }
    ~ScopedNow() { setNow({}); }
    ScopedNow(const ScopedNow&) = delete;
    ScopedNow& operator=(const ScopedNow&) = delete;
};

} // namespace platform::clock
