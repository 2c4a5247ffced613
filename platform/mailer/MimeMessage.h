#pragma once
// The message as it goes over the wire: RFC 5322 headers, a multipart/mixed body
// with the text and every attachment in base64, CRLF line ends throughout.
#include "platform/mailer/Attachments.h"
#include "platform/mailer/MailInput.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace platform::mailer {

struct MessageContent {
    Mailbox sender;
    QStringList recipients;
    QString subject;
    QString body; // line breaks as CR, LF or CRLF
    QList<Attachment> attachments;
};

QByteArray composeMessage(const MessageContent& content, const QDateTime& date);

// Every CR, LF and CRLF of the text as CRLF.
QString withCrlfLineBreaks(const QString& text);

} // namespace platform::mailer
