/*
 * Opens the extraction destination, creating it with mkpath if needed, and keeps its descriptor.
 * openFolder walks an entry's folders from that descriptor one name at a time with mkdirat and
 * openat. It refuses to follow links and records the reason for any failure in m_error.
 */
#include "updater/zip/TargetFolder.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>

namespace updater::ZipDll {

namespace {

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

TargetFolder::TargetFolder(const QString& folder)
{
    QDir().mkpath(folder);
    m_fd.reset(::open(QFile::encodeName(folder).constData(), kFolderFlags));
    if (!m_fd.isValid())
        m_error = QStringLiteral("impossibile aprire la cartella %1 (%2)").arg(folder, systemError(errno));
}

UniqueFd TargetFolder::openFolder(const QStringList& segments)
{
    // A duplicate is used so that replacing `current` never closes m_fd. With no segments the
    // duplicate of the destination is returned as is.
    UniqueFd current(::dup(m_fd.get()));
    for (const QString& segment : segments) {
        const QByteArray name = QFile::encodeName(segment);
        // EEXIST is accepted even when the existing name is a file or a link; the O_NOFOLLOW open
        // below then refuses it.
        if (::mkdirat(current.get(), name.constData(), 0777) != 0 && errno != EEXIST) {
            m_error = QStringLiteral("impossibile creare la cartella %1 (%2)").arg(segment, systemError(errno));
            return {};
        }
        UniqueFd next(::openat(current.get(), name.constData(), kFolderFlags | O_NOFOLLOW));
        if (!next.isValid()) {
            // errno is saved before the messages are built, because the QString calls may change
            // it.
            const int error = errno;
            m_error = error == ELOOP || error == ENOTDIR
                ? QStringLiteral("%1 è un collegamento o un file, non una cartella").arg(segment)
                : QStringLiteral("impossibile aprire la cartella %1 (%2)").arg(segment, systemError(error));
            return {};
        }
        current = std::move(next);
    }
    return current;
}

} // namespace updater::ZipDll
