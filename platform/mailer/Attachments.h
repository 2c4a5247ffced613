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
// Regular files only, hidden ones and links left out, in name order. Throws
// Failure(AttachmentUnreadable) when a folder or a file cannot be read.
QList<Attachment> readAttachments(const QStringList& patterns);

} // namespace platform::mailer
