#include "tools/schemaupgrade/RunLock.h"

#include "platform/errors/Error.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <sys/file.h>
#include <sys/stat.h>

namespace schemora {

namespace {

constexpr int kPollMs = 100;
// A live owner takes its own lock of the file right after creating it, before
// writing its process id: an empty file younger than this may be one whose
// owner is between the two.
constexpr qint64 kEmptyGraceMs = 1000;
// The runtime's "Path/File access error".
constexpr int kPathFileAccessError = 75;

// What stands at the lock's path when it is no file that a run could wait for
// or take over (there it would wait for ever); empty otherwise.
QString notALockFile(const QString& path)
{
    const QFileInfo info(path);
    if (info.isSymLink() && !info.exists())
        return QStringLiteral("è un collegamento a %1, che non esiste").arg(info.symLinkTarget());
    if (info.exists() && !info.isFile())
        return info.isDir() ? QStringLiteral("è una cartella") : QStringLiteral("non è un file");
    return {};
}

// QLockFile tells a lock left behind only by an owner it can read (a process
// id of this host); a file it cannot read, or another host's, it would wait for
// forever, since a run may take any time and there is no age limit. The owner
// of a live lock holds a lock of the file's own from its creation on: a file
// nobody holds is removed, while holding it, and only if it is still the file
// at that path.
void removeAbandonedLock(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    if (file.size() == 0) {
        const QDateTime modified = QFileInfo(file).lastModified().toUTC();
        if (modified.msecsTo(QDateTime::currentDateTimeUtc()) < kEmptyGraceMs)
            return;
    }
    if (::flock(file.handle(), LOCK_EX | LOCK_NB) != 0)
        return;
    struct stat opened {};
    struct stat atPath {};
    const bool stillThere = ::fstat(file.handle(), &opened) == 0
        && ::stat(QFile::encodeName(path).constData(), &atPath) == 0 && opened.st_dev == atPath.st_dev
        && opened.st_ino == atPath.st_ino;
    if (stillThere)
        QFile::remove(path);
}

} // namespace

RunLock::RunLock(const QString& file, const std::function<void()>& waiting) : m_lock(file)
{
    m_lock.setStaleLockTime(0);
    bool told = false;
    while (!m_lock.tryLock(kPollMs)) {
        if (m_lock.error() != QLockFile::LockFailedError)
            return;
        if (const QString what = notALockFile(file); !what.isEmpty())
            throw platform::Error(kPathFileAccessError,
                                  QStringLiteral("Il blocco degli aggiornamenti %1 %2: rimuoverlo e ripetere "
                                                 "l'aggiornamento")
                                      .arg(file, what));
        removeAbandonedLock(file);
        if (!told && waiting && QFileInfo::exists(file)) {
            told = true;
            waiting();
        }
    }
}

} // namespace schemora
