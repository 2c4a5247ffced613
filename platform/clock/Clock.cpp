/*
 * Gives the suite's current date and time: the system clock, or a set moment that advances with a
 * monotonic elapsed timer. The set moment is read once from the BRX_CLOCK environment variable on
 * first use, and setNow replaces or clears it later. One mutex guards every read and change.
 */
#include "platform/clock/Clock.h"

#include <QElapsedTimer>
#include <QMutex>
#include <QMutexLocker>
#include <QtGlobal>

#include <optional>

namespace platform::clock {
namespace {

struct SetClock {
    QDateTime start;
    QElapsedTimer since;
};

QMutex& guard()
{
    static QMutex mutex;
    return mutex;
}

std::optional<SetClock>& setClock()
{
    // Static initialisation runs once; a missing or non-ISO value leaves the clock unset.
    static std::optional<SetClock> clock = [] () -> std::optional<SetClock> {
        const QDateTime fromEnvironment =
            QDateTime::fromString(qEnvironmentVariable("BRX_CLOCK"), Qt::ISODate);
        if (!fromEnvironment.isValid())
            return std::nullopt;
        SetClock set{fromEnvironment, {}};
        set.since.start();
        return set;
    }();
    return clock;
}

} // namespace

QDateTime now()
{
    QMutexLocker lock(&guard());
    const std::optional<SetClock>& set = setClock();
    if (!set)
        return QDateTime::currentDateTime();
    // The set moment plus the real milliseconds since it was set.
    return set->start.addMSecs(set->since.elapsed());
}

QDate today()
{
    return now().date();
}

void setNow(const QDateTime& start)
{
    QMutexLocker lock(&guard());
    std::optional<SetClock>& set = setClock();
    // An invalid moment clears the set clock, which is how ScopedNow goes back to the system
    // clock.
    if (!start.isValid()) {
        set.reset();
        return;
    }
    set = SetClock{start, {}};
    set->since.start();
}

} // namespace platform::clock
