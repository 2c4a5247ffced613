/*
 * Mounts a tmpfs of the requested size on a temporary folder. A test can use up its free space
 * with a filler file, give that space back, or remount it read-only. The destructor detaches the
 * mount. Failures are reported to the running GoogleTest test instead of being thrown.
 */
#include "tests/support/SmallFilesystem.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

QByteArray mountOptions(qint64 sizeBytes, bool readOnly)
{
    // For 1 MiB this gives "size=1048576,mode=0777"; mode 0777 lets any user write in it.
    return QByteArrayLiteral("size=") + QByteArray::number(sizeBytes) + ",mode=0777" + (readOnly ? ",ro" : "");
}

} // namespace

SmallFilesystem::SmallFilesystem(qint64 sizeBytes)
{
    // Without a temporary folder nothing is mounted and m_mounted stays false.
    if (!m_dir.isValid()) {
        ADD_FAILURE() << "no temporary folder for the small filesystem";
        return;
    }
    const QByteArray where = QFile::encodeName(m_dir.path());
    if (::mount("brx-small", where.constData(), "tmpfs", 0, mountOptions(sizeBytes, false).constData()) != 0) {
        ADD_FAILURE() << "cannot mount a small tmpfs on " << where.constData() << ": " << std::strerror(errno)
                      << " (the full-disk tests run as root)";
        return;
    }
    m_mounted = true;
    // The filler path is set only after a successful mount.
    m_filler = path(QStringLiteral(".filler"));
}

SmallFilesystem::~SmallFilesystem()
{
    // MNT_DETACH unmounts even while files in it are open; the folder itself is removed
    // afterwards, when m_dir is destroyed.
    if (m_mounted)
        ::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
}

QString SmallFilesystem::path(const QString& name) const
{
    return name.isEmpty() ? m_dir.path() : m_dir.filePath(name);
}

qint64 SmallFilesystem::freeBytes() const
{
    struct statvfs st {};
    if (::statvfs(QFile::encodeName(m_dir.path()).constData(), &st) != 0)
        return -1;
    // Blocks available to an unprivileged writer times the fragment size; -1 when statvfs fails.
    return qint64(st.f_bavail) * qint64(st.f_frsize);
}

void SmallFilesystem::fill(qint64 freeBytes)
{
    QFile filler(m_filler);
    // Append keeps what an earlier fill wrote; Unbuffered sends each write to the filesystem at
    // once, so freeBytes sees it.
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) {
        ADD_FAILURE() << "cannot open the filler file: " << filler.errorString().toStdString();
        return;
    }
    const QByteArray page(4096, 'x');
    while (this->freeBytes() > freeBytes) {
        // Writes at most a page and never more than the excess: with 12288 bytes free and a target
        // of 0, three writes of 4096.
        const qint64 chunk = qMin<qint64>(page.size(), this->freeBytes() - freeBytes);
        // A short write, as on a full disk, ends the loop.
        if (filler.write(page.constData(), chunk) != chunk)
            break;
    }
    filler.close();
    ::sync();
}

void SmallFilesystem::release()
{
    QFile::remove(m_filler);
}

void SmallFilesystem::setReadOnly(bool readOnly)
{
    const QByteArray where = QFile::encodeName(m_dir.path());
    const unsigned long flags = MS_REMOUNT | (readOnly ? static_cast<unsigned long>(MS_RDONLY) : 0UL);
    // MS_REMOUNT changes the flags of the existing mount; no new tmpfs is made, so its files stay.
    if (::mount("brx-small", where.constData(), "tmpfs", flags, nullptr) != 0)
        ADD_FAILURE() << "cannot remount " << where.constData() << (readOnly ? " read-only: " : " writable: ")
                      << std::strerror(errno);
}
