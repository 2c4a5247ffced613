/*
 * Opens and locks the lock files with flock, never blocking. A lock that another process holds
 * gives false. Any other failure throws platform::Error with the path and the system's message.
 */
#include "platform/systemdb/LockFile.h"

#include "platform/errors/Error.h"
#include "platform/systemdb/SystemLock.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace platform::systemdb::lockfile {

int open(const QString& lockFile)
{
    const QByteArray name = QFile::encodeName(lockFile);
    int descriptor = -1;
    do {
        // Read-only access is enough for flock. O_CREAT makes the file if it is missing, with mode
        // 0666 before the umask.
        descriptor = ::open(name.constData(), O_RDONLY | O_CREAT | O_CLOEXEC, 0666);
    } while (descriptor < 0 && errno == EINTR);
    if (descriptor < 0)
        throw Error(kLockFileError, QStringLiteral("Errore di accesso al percorso/file '%1': %2")
                                        .arg(lockFile, QString::fromLocal8Bit(std::strerror(errno))));
    return descriptor;
}

bool tryLock(int descriptor, int operation, const QString& lockFile)
{
    // LOCK_NB makes flock fail with EWOULDBLOCK instead of waiting. An interrupted call is simply
    // tried again.
    while (::flock(descriptor, operation | LOCK_NB) != 0) {
        if (errno == EINTR)
            continue;
        if (errno == EWOULDBLOCK)
            return false;
        // The message is taken before close, which may itself change errno.
        const QString why = QString::fromLocal8Bit(std::strerror(errno));
        ::close(descriptor);
        throw Error(kLockFileError, QStringLiteral("Errore di accesso al percorso/file '%1': %2").arg(lockFile, why));
    }
    return true;
}

} // namespace platform::systemdb::lockfile
