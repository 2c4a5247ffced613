#include "tools/schemaupgrade/RunLock.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <sys/file.h>
#include <sys/stat.h>

namespace schemora {

namespace {

constexpr int kPollMs = 100;
// A live owner writes its process id right after creating the file, in the
// same call: an empty file older than this was left by an owner killed between
// the two.
constexpr qint64 kEmptyGraceMs = 1000;

// QLockFile tells a lock left behind by the process id written in it; with no
// id written, and without an age limit (a run may take any time), it would
// wait forever. The owner of a live lock holds a lock of the file's own from
// its creation on, so an old empty file nobody holds is removed, while holding
// it, and only if it is still the file at that path.
void removeAbandonedEmptyLock(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() != 0)
        return;
    const QDateTime modified = QFileInfo(file).lastModified().toUTC();
    if (modified.msecsTo(QDateTime::currentDateTimeUtc()) < kEmptyGraceMs)
        return;
    if (::flock(file.handle(), LOCK_EX | LOCK_NB) != 0)
        return;
    struct stat opened {};
    struct stat atPath {};
    const bool stillThere = ::fstat(file.handle(), &opened) == 0
        && ::stat(QFile::encodeName(path).constData(), &atPath) == 0 && opened.st_dev == atPath.st_dev
        && opened.st_ino == atPath.st_ino;
    if (stillThere && file.size() == 0)
        QFile::remove(path);
}

} // namespace

RunLock::RunLock(const QString& file) : m_lock(file)
{
    m_lock.setStaleLockTime(0);
    while (!m_lock.tryLock(kPollMs)) {
        if (m_lock.error() != QLockFile::LockFailedError)
            return;
        removeAbandonedEmptyLock(file);
    }
}

} // namespace schemora
