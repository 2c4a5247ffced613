#include "platform/systemdb/SystemLock.h"

#include "platform/errors/Error.h"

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

// Close-on-exec: a program started by a holder (the launcher's updater) must not
// inherit the holder's lock and keep it after the holder has ended.
int openLockFile(const QString& lockFile)
{
    const QByteArray name = QFile::encodeName(lockFile);
    int descriptor = -1;
    do {
        descriptor = ::open(name.constData(), O_RDONLY | O_CREAT | O_CLOEXEC, 0666);
    } while (descriptor < 0 && errno == EINTR);
    if (descriptor < 0)
        throw Error(kLockFileError, QStringLiteral("Errore di accesso al percorso/file '%1': %2")
                                        .arg(lockFile, QString::fromLocal8Bit(std::strerror(errno))));
    return descriptor;
}

// True when taken; false when another process holds a conflicting lock.
bool tryLock(int descriptor, int operation, const QString& lockFile)
{
    while (::flock(descriptor, operation | LOCK_NB) != 0) {
        if (errno == EINTR)
            continue;
        if (errno == EWOULDBLOCK)
            return false;
        const QString why = QString::fromLocal8Bit(std::strerror(errno));
        ::close(descriptor);
        throw Error(kLockFileError, QStringLiteral("Errore di accesso al percorso/file '%1': %2").arg(lockFile, why));
    }
    return true;
}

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
    const int descriptor = openLockFile(lockFile);
    QElapsedTimer clock;
    clock.start();
    while (!tryLock(descriptor, LOCK_SH, lockFile)) {
        if (clock.elapsed() >= waitMs)
            inUse(descriptor, lockFile);
        QThread::msleep(20);
    }
    return std::unique_ptr<SystemLock>(new SystemLock(descriptor));
}

void SystemLock::checkExclusiveUse(const QString& databaseFile)
{
    const QString lockFile = fileFor(databaseFile);
    const int descriptor = openLockFile(lockFile);
    if (!tryLock(descriptor, LOCK_EX, lockFile))
        inUse(descriptor, lockFile);
    ::close(descriptor); // closing releases the lock
}

SystemLock::~SystemLock()
{
    ::close(m_descriptor);
}

} // namespace platform::systemdb
