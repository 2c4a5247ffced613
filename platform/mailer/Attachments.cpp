#include "platform/mailer/Attachments.h"

#include "platform/mailer/ExitCode.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::mailer {

namespace {

Failure notAPlainFile(const QString& path)
{
    return Failure(ExitCode::AttachmentUnreadable, QStringLiteral("\"%1\" non è un file normale: non si allega").arg(path));
}

Failure unreadable(const QString& path, const QString& reason)
{
    return Failure(ExitCode::AttachmentUnreadable, QStringLiteral("impossibile leggere \"%1\": %2").arg(path, reason));
}

// What is attached is what was opened: the file is opened without following a
// link (one swapped in after the folder was listed is refused, not read) and
// without waiting on a pipe, and read only when it is a regular file.
Attachment readFile(const QFileInfo& file)
{
    const QString path = file.absoluteFilePath();
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ELOOP)
            throw notAPlainFile(path);
        throw unreadable(path, QString::fromLocal8Bit(std::strerror(errno)));
    }
    // From here on the descriptor belongs to `in`, which closes it.
    QFile in;
    if (!in.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        throw unreadable(path, in.errorString());
    }
    struct stat opened {};
    if (::fstat(in.handle(), &opened) != 0)
        throw unreadable(path, QString::fromLocal8Bit(std::strerror(errno)));
    if (!S_ISREG(opened.st_mode))
        throw notAPlainFile(path);
    Attachment attachment{file.fileName(), in.readAll()};
    if (in.error() != QFileDevice::NoError)
        throw unreadable(path, in.errorString());
    return attachment;
}

bool isWildcard(const QString& name)
{
    return name.contains(QLatin1Char('*')) || name.contains(QLatin1Char('?'));
}

QList<Attachment> readPattern(const QString& pattern)
{
    const QFileInfo info(pattern);
    if (!isWildcard(info.fileName()))
        return {readFile(info)};
    const QDir folder = info.dir();
    if (!folder.exists() || !QFileInfo(folder.absolutePath()).isReadable())
        throw Failure(ExitCode::AttachmentUnreadable,
                      QStringLiteral("cartella degli allegati non leggibile: \"%1\"").arg(folder.absolutePath()));
    // "*.*" matches every name on Windows, those without a dot too, and hidden
    // ones: a caller that put a file in the folder gets it attached or a refusal,
    // never a mail without it.
    const QString filter = info.fileName() == QLatin1String("*.*") ? QStringLiteral("*") : info.fileName();
    QList<Attachment> attachments;
    const QFileInfoList entries = folder.entryInfoList(
        {filter}, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& entry : entries) {
        if (entry.isDir() && !entry.isSymLink())
            continue;
        // A link could lead anywhere on the machine; a device or a pipe is no document.
        if (entry.isSymLink() || !entry.isFile())
            throw notAPlainFile(entry.absoluteFilePath());
        attachments << readFile(entry);
    }
    return attachments;
}

} // namespace

QList<Attachment> readAttachments(const QStringList& patterns)
{
    QList<Attachment> attachments;
    for (const QString& pattern : patterns)
        attachments << readPattern(pattern);
    return attachments;
}

} // namespace platform::mailer
