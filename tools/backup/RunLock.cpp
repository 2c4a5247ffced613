#include "tools/backup/RunLock.h"

#include "platform/paths/Paths.h"

#include <QFile>
#include <QRegularExpression>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace torbackup {

namespace {

QList<QByteArray> fieldsOf(const QByteArray& line) { return line.simplified().split(' '); }

// The process holding a flock on the file, as /proc/locks lists it:
// "1: FLOCK  ADVISORY  WRITE <pid> <major>:<minor>:<inode> 0 EOF" (hex device
// numbers); waiters are listed with "->" and are not holders.
qint64 flockHolderOf(const struct stat& file)
{
    QFile locks(QStringLiteral("/proc/locks"));
    if (!locks.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray id = QByteArray::number(major(file.st_dev), 16).rightJustified(2, '0') + ':'
        + QByteArray::number(minor(file.st_dev), 16).rightJustified(2, '0') + ':' + QByteArray::number(quint64(file.st_ino));
    for (const QByteArray& line : locks.readAll().split('\n')) {
        const QList<QByteArray> fields = fieldsOf(line);
        if (fields.size() >= 6 && fields.at(1) == "FLOCK" && fields.at(5) == id)
            return fields.at(4).toLongLong();
    }
    return 0;
}

// When the process started, from its clock ticks after boot.
QDateTime startOf(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    QFile system(QStringLiteral("/proc/stat"));
    if (pid <= 0 || !stat.open(QIODevice::ReadOnly) || !system.open(QIODevice::ReadOnly))
        return {};
    // The name in parentheses may hold blanks: the fields follow the last ')'.
    const QByteArray text = stat.readAll();
    const QList<QByteArray> fields = fieldsOf(text.mid(text.lastIndexOf(')') + 1));
    bool ticksRead = false;
    const qint64 ticks = fields.value(19).toLongLong(&ticksRead); // field 22, starttime
    static const QRegularExpression btime(QStringLiteral("^btime (\\d+)$"), QRegularExpression::MultilineOption);
    const QRegularExpressionMatch boot = btime.match(QString::fromLatin1(system.readAll()));
    const long perSecond = ::sysconf(_SC_CLK_TCK);
    if (!ticksRead || !boot.hasMatch() || perSecond <= 0)
        return {};
    return QDateTime::fromMSecsSinceEpoch(boot.captured(1).toLongLong() * 1000 + ticks * 1000 / perSecond);
}

} // namespace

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
    // A holder that ends between the try and the look at the kernel's table
    // leaves nobody to name: the lock is tried again.
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            m_fd = fd;
            m_state = Held;
            return;
        }
        m_holder = flockHolderOf(st);
        m_since = startOf(m_holder);
        if (m_since.isValid())
            break;
    }
    ::close(fd);
    m_state = Busy;
}

RunLock::~RunLock()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

} // namespace torbackup
