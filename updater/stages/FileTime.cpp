/*
 * Turns a Windows file time into a Unix timespec and puts it on a file as both its access and its
 * modification time, through utimensat; the conversion keeps the fraction for the file and drops
 * it for unixSecondsOf.
 */
#include "updater/stages/FileTime.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>

namespace updater::stages {

namespace {

constexpr qint64 kTicksPerSecond = 10'000'000;
constexpr qint64 kSecondsFrom1601To1970 = 11'644'473'600;

timespec timeOf(quint64 fileTime)
{
    // Whole seconds since 1601, shifted to 1970: a file time of 116444736000000000 gives
    // 11644473600 - 11644473600 = 0.
    const qint64 seconds = qint64(fileTime / kTicksPerSecond) - kSecondsFrom1601To1970;
    // The leftover ticks are 100 ns each: 10000001 ticks give 1 second and 100 nanoseconds.
    const long nanoseconds = long(fileTime % kTicksPerSecond) * 100;
    return {time_t(seconds), nanoseconds};
}

} // namespace

qint64 unixSecondsOf(quint64 fileTime)
{
    return timeOf(fileTime).tv_sec;
}

bool setFileTime(const QString& file, quint64 fileTime, QString& error)
{
    const timespec times[2] = {timeOf(fileTime), timeOf(fileTime)};
    // With AT_SYMLINK_NOFOLLOW a link gets the times itself, not its target; a relative name is
    // taken from the current directory.
    if (::utimensat(AT_FDCWD, QFile::encodeName(file).constData(), times, AT_SYMLINK_NOFOLLOW) == 0)
        return true;
    error = QString::fromLocal8Bit(std::strerror(errno));
    return false;
}

} // namespace updater::stages
