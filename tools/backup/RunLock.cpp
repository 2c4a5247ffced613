#include "tools/backup/RunLock.h"

#include "platform/paths/Paths.h"

#include <QFile>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace torbackup {

RunLock::RunLock(const QString& folder)
{
    const QByteArray file = QFile::encodeName(platform::paths::join(folder, QStringLiteral("TorBackup.lock")));
    const int fd = ::open(file.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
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
