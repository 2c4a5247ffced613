#include "platform/mailer/Attachments.h"

#include "platform/mailer/ExitCode.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace platform::mailer {

namespace {

Attachment readFile(const QFileInfo& file)
{
    QFile in(file.absoluteFilePath());
    if (!file.isFile() || !in.open(QIODevice::ReadOnly))
        throw Failure(ExitCode::AttachmentUnreadable,
                      QStringLiteral("impossibile leggere \"%1\"").arg(file.absoluteFilePath()));
    Attachment attachment{file.fileName(), in.readAll()};
    if (in.error() != QFileDevice::NoError)
        throw Failure(ExitCode::AttachmentUnreadable,
                      QStringLiteral("impossibile leggere \"%1\": %2").arg(file.absoluteFilePath(), in.errorString()));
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
            throw Failure(ExitCode::AttachmentUnreadable,
                          QStringLiteral("\"%1\" non è un file normale: non si allega").arg(entry.absoluteFilePath()));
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
