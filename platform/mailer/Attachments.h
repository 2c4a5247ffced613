#pragma once
// The files an -attach pattern names, read before anything is sent.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace platform::mailer {

struct Attachment {
    QString name; // the file's name, without its folder
    QByteArray content;
};

// "folder/*.*" (as on Windows, every file), "folder/*.pdf" or one file's path.
// Every regular file the pattern matches, hidden ones too, in name order;
// sub-folders are not files and are passed over. Throws
// Failure(AttachmentUnreadable) when a folder or a matched file cannot be read,
// or a matched entry is a link, a device or a pipe: nothing is left out in silence.
QList<Attachment> readAttachments(const QStringList& patterns);

} // namespace platform::mailer
