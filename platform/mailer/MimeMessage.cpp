/*
 * Builds the raw bytes of one message: a header block, then a multipart/mixed body. The text is
 * the first part and the attachments follow in list order, each in base64 lines of 76 characters,
 * with every line ended by CRLF. Each composeMessage call draws one UUID and uses it in both the
 * part boundary and the Message-ID. The Message-ID's domain is the part of the sender address
 * after its last '@'. Header values that carry user text go through the HeaderText functions.
 */
#include "platform/mailer/MimeMessage.h"

#include "platform/mailer/HeaderText.h"

#include <QByteArrayList>
#include <QMimeDatabase>
#include <QUuid>

namespace platform::mailer {

namespace {

const QByteArray CRLF = "\r\n";

// Base64 in lines of 76 characters, as MIME asks.
QByteArray base64Lines(const QByteArray& data)
{
    // Example: 100 bytes give 136 base64 characters, so one line of 76 and one of 60, each ending
    // in CRLF; empty data gives no line at all.
    const QByteArray encoded = data.toBase64();
    QByteArray lines;
    for (qsizetype at = 0; at < encoded.size(); at += 76)
        lines += encoded.mid(at, 76) + CRLF;
    return lines;
}

QByteArray contentTypeOf(const QString& fileName)
{
    static const QMimeDatabase mimeTypes;
    // Matched by extension only, so the file's bytes are never looked at; a name without a known
    // extension falls back to application/octet-stream.
    const QMimeType type = mimeTypes.mimeTypeForFile(fileName, QMimeDatabase::MatchExtension);
    return type.isValid() && !type.isDefault() ? type.name().toLatin1() : QByteArrayLiteral("application/octet-stream");
}

QByteArray domainOf(const QString& address)
{
    // With no '@' lastIndexOf gives -1, so the whole address is taken.
    return address.mid(address.lastIndexOf(QLatin1Char('@')) + 1).toUtf8();
}

QByteArray textPart(const QString& body)
{
    return "Content-Type: text/plain; charset=UTF-8" + CRLF + "Content-Transfer-Encoding: base64" + CRLF + CRLF
           + base64Lines(withCrlfLineBreaks(body).toUtf8());
}

QByteArray attachmentPart(const Attachment& attachment)
{
    // The name goes out twice, as the Content-Type's name and as the Content-Disposition's
    // filename, each on a folded continuation line.
    return "Content-Type: " + contentTypeOf(attachment.name) + ";" + CRLF + " "
           + legacyNameParameter(attachment.name) + CRLF + "Content-Disposition: attachment;" + CRLF + " "
           + fileNameParameter("filename", attachment.name) + CRLF + "Content-Transfer-Encoding: base64" + CRLF
           + CRLF + base64Lines(attachment.content);
}

} // namespace

QString withCrlfLineBreaks(const QString& text)
{
    QString lines = text;
    // Order matters: CRLF is turned to LF before lone CRs are, or each CRLF would become two
    // breaks; "a\rb\r\nc" becomes "a\nb\nc" and then "a\r\nb\r\nc".
    lines.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return lines.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
}

QByteArray composeMessage(const MessageContent& content, const QDateTime& date)
{
    const QByteArray uuid = QUuid::createUuid().toByteArray(QUuid::Id128);
    // No base64 line starts with "--", so no part can hold a boundary line.
    const QByteArray boundary = "=_brx_" + uuid;

    QByteArrayList recipients;
    for (const QString& address : content.recipients)
        recipients << address.toUtf8();

    QByteArray message;
    message += "Date: " + date.toString(Qt::RFC2822Date).toLatin1() + CRLF;
    message += "From: " + mailboxValue(content.sender.displayName, content.sender.address) + CRLF;
    // Each recipient after the first goes on a folded continuation line, so a long list never
    // makes one long header line.
    message += "To: " + recipients.join("," + CRLF + " ") + CRLF;
    message += "Subject: " + unstructuredValue(content.subject) + CRLF;
    message += "Message-ID: <" + uuid + '@' + domainOf(content.sender.address) + '>' + CRLF;
    message += "MIME-Version: 1.0" + CRLF;
    // Quoted because '=' is a MIME special character and may not stand bare in a parameter value.
    message += "Content-Type: multipart/mixed; boundary=\"" + boundary + '"' + CRLF;
    message += CRLF;
    message += "--" + boundary + CRLF + textPart(content.body);
    for (const Attachment& attachment : content.attachments)
        message += "--" + boundary + CRLF + attachmentPart(attachment);
    // The closing delimiter ends the last part; nothing follows it.
    message += "--" + boundary + "--" + CRLF;
    return message;
}

} // namespace platform::mailer
