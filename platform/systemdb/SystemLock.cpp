/*
 * Takes and tests flock locks on the file beside the system database. shared retries every 20 ms
 * until the lock is granted or waitMs has passed, and the descriptor it keeps holds the lock until
 * the destructor closes it. checkExclusiveUse makes a single exclusive attempt and drops the lock
 * at once. Every failure path closes the descriptor before throwing.
 */
#include "platform/systemdb/SystemLock.h"

#include "platform/errors/Error.h"
#include "platform/systemdb/LockFile.h"

#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace platform::systemdb {

namespace {

// The descriptor is closed before the throw, so a failed attempt leaves no lock file open in this
// process; the error names the lock file.
[[noreturn]] void inUse(int descriptor, const QString& lockFile)
{
    ::close(descriptor);
    throw Error(kInUse, QStringLiteral("Impossibile utilizzare '%1'; file già in uso.").arg(lockFile));
}

} // namespace

QString SystemLock::fileFor(const QString& databaseFile)
{
    return databaseFile + QStringLiteral(".lock");
}

std::unique_ptr<SystemLock> SystemLock::shared(const QString& databaseFile, int waitMs)
{
    const QString lockFile = fileFor(databaseFile);
    const int descriptor = lockfile::open(lockFile);
    QElapsedTimer clock;
    clock.start();
    // At least one attempt is made even when waitMs is 0 or less; with the default 2000 ms that is
    // roughly 100 tries, 20 ms apart.
    while (!lockfile::tryLock(descriptor, LOCK_SH, lockFile)) {
        if (clock.elapsed() >= waitMs)
            inUse(descriptor, lockFile);
        QThread::msleep(20);
    }
    return std::unique_ptr<SystemLock>(new SystemLock(descriptor));
}

void SystemLock::checkExclusiveUse(const QString& databaseFile)
{
    const QString lockFile = fileFor(databaseFile);
    const int descriptor = lockfile::open(lockFile);
    if (!lockfile::tryLock(descriptor, LOCK_EX, lockFile))
        inUse(descriptor, lockFile);
    ::close(descriptor); // closing releases the lock
}

SystemLock::~SystemLock()
{
    ::close(m_descriptor);
}

} // namespace platform::systemdb
