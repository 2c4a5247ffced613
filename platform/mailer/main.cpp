// TorPosta: the suite's command-line mailer. Sends one message with the given
// text and attachments to an SMTP server; the exit code tells how it went.
#include "platform/mailer/Attachments.h"
#include "platform/mailer/CommandLine.h"
#include "platform/mailer/ExitCode.h"
#include "platform/mailer/MailInput.h"
#include "platform/mailer/MailLog.h"
#include "platform/mailer/MimeMessage.h"
#include "platform/mailer/SmtpDelivery.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>

#include <curl/curl.h>

#include <cstdio>
#include <iostream>
#include <string>

using namespace platform::mailer;

namespace {

// The first line of standard input, without its line end.
QString readPassword()
{
    std::string line;
    std::getline(std::cin, line);
    // A password piped from a CRLF-ended source would otherwise keep its CR; empty input gives an
    // empty password.
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return QString::fromStdString(line);
}

void checkCaCertificate(const QString& path)
{
    // Checked before any connection, so an unreadable authority file ends the run as InvalidInput
    // and nothing is sent.
    if (!path.isEmpty() && !QFileInfo(path).isReadable())
        throw Failure(ExitCode::InvalidInput, QStringLiteral("certificato non leggibile: \"%1\"").arg(path));
}

void logSummary(MailLog& log, const Delivery& delivery, const QList<Attachment>& attachments)
{
    const ServerAddress& server = delivery.server;
    // Written in the order server, recipients, attachments, all before the message goes, so the
    // log names what was about to be sent even when delivery then fails.
    log.write(QStringLiteral("Server: %1:%2").arg(server.host).arg(server.port));
    log.write(QStringLiteral("Destinatari: %1").arg(delivery.recipients.join(QLatin1String(", "))));
    for (const Attachment& attachment : attachments)
        log.write(QStringLiteral("Allegato: %1 (%2 byte)").arg(attachment.name).arg(attachment.content.size()));
}

ExitCode finish(MailLog& log, ExitCode code, const QString& detail, const QString& lastReply = {})
{
    // The line reads "<number> <description>" with ": detail" when there is one; the number is the
    // exit code the process returns.
    QString outcome = QStringLiteral("%1 %2").arg(static_cast<int>(code)).arg(describe(code));
    if (!detail.isEmpty())
        outcome += QStringLiteral(": ") + detail;
    log.write(QStringLiteral("Esito: ") + outcome);
    if (!lastReply.isEmpty())
        log.write(QStringLiteral("Ultima risposta del server: ") + lastReply);
    // Only a failure is printed, so a sent mail leaves standard error empty.
    if (code != ExitCode::Sent)
        std::fprintf(stderr, "TorPosta: %s\n", qPrintable(outcome));
    // A mail that went stays sent (exit 0): its caller must not send it again.
    if (!log.failure().isEmpty())
        std::fprintf(stderr, "TorPosta: %s%s\n", qPrintable(log.failure()),
                     code == ExitCode::Sent ? " (il messaggio è stato inviato)" : "");
    return code;
}

ExitCode send(const CommandLine& line, MailLog& log)
{
    // Every check below throws Failure, which main catches, before deliver runs. A bad sender,
    // recipient list, subject, server or certificate, or an attachment that cannot be read, means
    // no connection is ever made.
    MessageContent content;
    content.sender = parseSender(line.sender);
    content.recipients = parseRecipients(line.recipients);
    checkSubject(line.subject);
    content.subject = line.subject;
    content.body = line.body;

    Delivery delivery;
    delivery.server = parseServer(line.server);
    checkCaCertificate(line.caCertificate);
    delivery.caCertificate = line.caCertificate;
    delivery.user = line.user;
    // Standard input is read only when the switch asks for it; otherwise the password stays empty.
    delivery.password = line.passwordFromStandardInput ? readPassword() : QString();
    delivery.senderAddress = content.sender.address;
    delivery.recipients = content.recipients;
    delivery.timeoutSeconds = line.timeoutSeconds;

    content.attachments = readAttachments(line.attachments);
    logSummary(log, delivery, content.attachments);
    // The caller confirms from the log what went: a mail it could not confirm
    // would be sent again.
    if (!log.failure().isEmpty())
        throw Failure(ExitCode::LogUnwritable, {});

    // The Date header takes the local time at the moment of composition.
    const DeliveryResult result = deliver(delivery, composeMessage(content, QDateTime::currentDateTime()));
    return finish(log, result.code, result.detail, result.lastReply);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const CommandLine line = parseCommandLine(app.arguments().mid(1));
    // Help alone goes to standard output with exit 0; help together with a usage error falls
    // through to the error path below.
    if (line.help && line.usageError.isEmpty()) {
        std::fputs(qPrintable(helpText()), stdout);
        return 0;
    }
    // Opened before the usage check, so even a usage error leaves an outcome line in the log.
    MailLog log(line.logFile);
    // No arguments at all counts as a usage error too: a bare call prints help to standard error
    // and returns Usage.
    if (!line.usageError.isEmpty() || app.arguments().size() == 1) {
        std::fputs(qPrintable(helpText()), stderr);
        return static_cast<int>(finish(log, ExitCode::Usage, line.usageError));
    }
    // libcurl is set up once for the process, before send, and released after send returns or
    // throws Failure.
    curl_global_init(CURL_GLOBAL_DEFAULT);
    ExitCode code;
    try {
        code = send(line, log);
    } catch (const Failure& failure) {
        // For LogUnwritable the outcome line does not reach the file, because write does nothing
        // once the log has failed, but both the outcome and the log's failure still go to standard
        // error.
        code = finish(log, failure.code(), failure.detail());
    }
    curl_global_cleanup();
    return static_cast<int>(code);
}
