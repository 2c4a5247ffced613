/*
 * Replaces a file whole: WholeFile streams bytes into a temporary file beside the target, and
 * commit renames it over the target only after checking that the data reached the disk. The
 * constructor resolves links once under the link rule. open creates the temporary, writeData
 * appends to it, and commit sets owner, group and mode before renaming. fail and discard close and
 * remove the temporary on any error, and the first reason is kept in m_failure. writeWholeFile and
 * copyWholeFile wrap this open, write and commit order.
 */
#include "platform/paths/WholeFile.h"
#include "platform/paths/LinkRule.h"
#include "platform/paths/Ownership.h"

#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

Q_DECLARE_LOGGING_CATEGORY(lcPaths)

namespace platform::paths {

namespace {

QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

mode_t newFileMode()
{
    // The umask can only be read by setting it, so it is set to 0 and restored at once; a umask of
    // 022 gives 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// After the rename, so that the new name itself survives a power cut; the file is
// already whole, so a folder that cannot be synced changes nothing for the caller.
void syncFolder(const QString& folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

WholeFile::WholeFile(const QString& target)
{
    // A link is written through, as every editor does: the file it names is replaced.
    // A link that does not lead to a file is replaced itself.
    const ResolvedPath resolved = resolveLinks(target);
    m_refusal = resolved.failure;
    // An existing resolved path is written through; otherwise the target is used as given, so a
    // dangling link is replaced itself. After a refusal the path is empty and open later fails
    // with m_refusal.
    m_target = !resolved.path.isEmpty() && QFileInfo::exists(resolved.path) ? resolved.path : target;
}

WholeFile::~WholeFile()
{
    discard();
}

bool WholeFile::open(OpenMode mode)
{
    // Only WriteOnly is accepted, optionally with Unbuffered or Truncate; ReadWrite, Append and a
    // second open all fail.
    if (isOpen() || (mode & ~(QIODevice::Unbuffered | QIODevice::Truncate)) != QIODevice::WriteOnly)
        return fail(QStringLiteral("modo di apertura non valido"));
    m_failure.clear();
    m_written = 0;
    if (!m_refusal.isEmpty())
        return fail(m_refusal);
    const QFileInfo info(m_target);
    // The temporary is hidden and in the target's own folder, so the rename stays on one file
    // system: "/d/a.txt" gives "/d/.a.txt.XXXXXX", and mkostemp fills in the X's.
    QByteArray pattern = QFile::encodeName(info.absolutePath() + QStringLiteral("/.") + info.fileName()
                                           + QStringLiteral(".XXXXXX"));
    m_fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (m_fd < 0)
        return failWithErrno();
    m_temporary = QFile::decodeName(pattern);
    // Unbuffered sends every write straight to writeData, so a write error is seen when it
    // happens.
    return QIODevice::open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

qint64 WholeFile::readData(char*, qint64)
{
    return -1;
}

qint64 WholeFile::writeData(const char* data, qint64 size)
{
    if (m_fd < 0 || !m_failure.isEmpty())
        return -1;
    qint64 done = 0;
    while (done < size) {
        const ssize_t n = ::write(m_fd, data + done, size_t(size - done));
        // A write interrupted by a signal is retried.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // A write that accepts zero bytes is reported as no space left, so that failWithErrno
            // has a reason to give.
            if (n == 0)
                errno = ENOSPC;
            failWithErrno();
            return -1;
        }
        done += n;
    }
    // m_written is compared with the file's size in commit.
    m_written += done;
    return done;
}

bool WholeFile::commit()
{
    // fail() closes the device, so a commit after a failed write reports that first reason.
    if (m_fd < 0 || !isOpen())
        return fail(m_failure.isEmpty() ? QStringLiteral("il file non è aperto") : m_failure);
    if (!m_failure.isEmpty()) {
        discard();
        return false;
    }
    if (::fsync(m_fd) != 0)
        return failWithErrno();
    struct stat written {};
    if (::fstat(m_fd, &written) != 0)
        return failWithErrno();
    // The size is checked after fsync, against the bytes that writeData accepted.
    if (written.st_size != m_written)
        return fail(QStringLiteral("scritti %1 byte su %2").arg(written.st_size).arg(m_written));

    const QByteArray target = QFile::encodeName(m_target);
    // The file replaced keeps its owner, group and permissions; personal data gets
    // the data rule's group and permissions.
    struct stat existing {};
    const bool replacing = ::stat(target.constData(), &existing) == 0;
    constexpr gid_t kNoGroup = gid_t(-1);
    // A replaced file keeps its group, and a data rule's group overrides it; a new file with no
    // rule gets kNoGroup and no chown.
    gid_t group = replacing ? existing.st_gid : kNoGroup;
    if (m_access && m_access->group)
        group = *m_access->group;
    // For a new file, uid -1 asks for the group alone.
    const bool groupKept = group != kNoGroup && keepOwnership(m_fd, replacing ? existing.st_uid : uid_t(-1), group);
    mode_t mode = replacing ? (existing.st_mode & 07777) : newFileMode();
    if (group != kNoGroup && !groupKept) {
        qCWarning(lcPaths).noquote() << QStringLiteral("%1: il gruppo %2 non si può mantenere; il file riscritto "
                                                       "non dà diritti al proprio gruppo")
                                            .arg(m_target)
                                            .arg(group);
        // The old group's rights are not handed to whoever is in the new group.
        mode &= ~(S_ISGID | S_IRWXG);
    }
    // With a data rule, the rule's fileMode replaces the old mode: 0640 when the group was kept,
    // 0600 otherwise.
    if (m_access) {
        DataAccess rule = *m_access;
        if (!groupKept)
            rule.group.reset(); // a group this user cannot give: the owner alone
        mode = rule.fileMode();
    }
    if (::fchmod(m_fd, mode) != 0)
        return failWithErrno();
    const int fd = m_fd;
    // m_fd is cleared before close, so a failing close does not make discard close it again; the
    // temporary is still removed.
    m_fd = -1;
    if (::close(fd) != 0)
        return failWithErrno();
    if (std::rename(QFile::encodeName(m_temporary).constData(), target.constData()) != 0)
        return failWithErrno();
    // The temporary is cleared before the device closes, so the destructor's discard cannot unlink
    // the file that now has the target's name.
    m_temporary.clear();
    QIODevice::close();
    syncFolder(QFileInfo(m_target).absolutePath());
    return true;
}

void WholeFile::cancel()
{
    discard();
}

bool WholeFile::fail(const QString& reason)
{
    // Only the first reason is kept, and later failures keep reporting it.
    if (m_failure.isEmpty())
        m_failure = reason;
    setErrorString(m_failure);
    discard();
    return false;
}

bool WholeFile::failWithErrno()
{
    return fail(systemReason(errno));
}

// Each step checks its own state, so repeated calls from close, cancel, fail and the destructor do
// nothing more.
void WholeFile::discard()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_temporary.isEmpty()) {
        ::unlink(QFile::encodeName(m_temporary).constData());
        m_temporary.clear();
    }
    if (isOpen())
        QIODevice::close();
}

bool writeWholeFile(const QString& target, const QByteArray& content, QString* error,
                    const std::optional<DataAccess>& access)
{
    WholeFile out(target);
    if (access)
        out.setDataAccess(*access);
    // A failed or short write skips commit, and out's destructor then removes the temporary.
    if (out.open(QIODevice::WriteOnly) && out.write(content) == content.size() && out.commit())
        return true;
    if (error)
        *error = out.failure();
    return false;
}

bool copyWholeFile(const QString& source, const QString& target, QString* error,
                   const std::optional<DataAccess>& access)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        if (error)
            *error = in.errorString();
        return false;
    }
    WholeFile out(target);
    if (access)
        out.setDataAccess(*access);
    if (!out.open(QIODevice::WriteOnly)) {
        if (error)
            *error = out.failure();
        return false;
    }
    while (!in.atEnd()) {
        const QByteArray block = in.read(1 << 20);
        // An empty block with no error is simply the end; the loop test then stops.
        if (block.isEmpty() && in.error() != QFileDevice::NoError) {
            if (error)
                *error = in.errorString();
            return false; // out removes its temporary
        }
        // A failed write ends the loop, and commit then reports the stored failure.
        if (out.write(block) != block.size())
            break;
    }
    if (out.commit())
        return true;
    if (error)
        *error = out.failure();
    return false;
}

} // namespace platform::paths
