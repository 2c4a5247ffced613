#include "tools/backup/RunLock.h"

#include "platform/paths/Paths.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace torbackup {

RunLock::RunLock(const QString& folder)
    : m_file(platform::paths::join(folder, QStringLiteral("TorBackup.lock")))
{
    const int fd = ::open(QFile::encodeName(m_file).constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        const int error = errno;
        struct stat st {};
        const bool someoneElses = ::lstat(QFile::encodeName(m_file).constData(), &st) == 0
            && (S_ISLNK(st.st_mode) || st.st_uid != ::geteuid());
        m_state = someoneElses || error == ELOOP ? Foreign : Unavailable;
        return;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink != 1 || st.st_uid != ::geteuid()) {
        ::close(fd);
        m_state = Foreign;
        return;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        m_state = Busy;
        return;
    }
    m_fd = fd;
    m_state = Held;
}

RunLock::~RunLock()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

} // namespace torbackup
