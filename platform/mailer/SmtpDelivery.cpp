#include "platform/mailer/SmtpDelivery.h"

#include "platform/mailer/CommandLine.h"

#include <QRegularExpression>
#include <QSysInfo>

#include <curl/curl.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace platform::mailer {

namespace {

// The command a reply answers, to tell a refused login from a refused message.
enum class Stage { Greeting, Hello, StartTls, Login, Sender, Recipient, Data };

struct Transfer {
    const QByteArray& message;
    qsizetype sent = 0;
    Stage stage = Stage::Greeting;
    QByteArray lastReply;
    // After QUIT: the goodbye says nothing about the message, so stage and reply stay.
    bool closing = false;
    bool startTlsOffered = false;  // the server's EHLO listed STARTTLS
    bool startTlsAccepted = false; // it answered STARTTLS with 220
    bool clearAfterOffer = false;  // the run was stopped before sending in clear
};

size_t readMessage(char* buffer, size_t size, size_t count, void* userData)
{
    auto* transfer = static_cast<Transfer*>(userData);
    const size_t length = std::min(size * count, static_cast<size_t>(transfer->message.size() - transfer->sent));
    std::memcpy(buffer, transfer->message.constData() + transfer->sent, length);
    transfer->sent += static_cast<qsizetype>(length);
    return length;
}

// Only the verb of what the client sends is looked at: the lines after AUTH
// carry the credentials and are never kept.
void noteCommand(Transfer& transfer, const QByteArray& line)
{
    static const QList<std::pair<QByteArray, Stage>> verbs{
        {"EHLO", Stage::Hello},   {"HELO", Stage::Hello},      {"STARTTLS", Stage::StartTls},
        {"AUTH", Stage::Login},   {"MAIL", Stage::Sender},     {"RCPT", Stage::Recipient},
        {"DATA", Stage::Data},
    };
    const QByteArray command = line.trimmed();
    const qsizetype blank = command.indexOf(' ');
    const QByteArray verb = (blank < 0 ? command : command.left(blank)).toUpper();
    if (verb == "QUIT")
        transfer.closing = true;
    for (const auto& [name, stage] : verbs) {
        if (verb == name)
            transfer.stage = stage;
    }
}

void noteReply(Transfer& transfer, const QByteArray& data)
{
    for (const QByteArray& line : data.split('\n')) {
        const QByteArray reply = line.trimmed();
        if (reply.isEmpty())
            continue;
        transfer.lastReply = reply;
        // "250-STARTTLS" or "250 STARTTLS" among the EHLO reply's lines.
        if (transfer.stage == Stage::Hello && reply.startsWith("250") && reply.mid(4).trimmed().toUpper() == "STARTTLS")
            transfer.startTlsOffered = true;
        if (transfer.stage == Stage::StartTls && reply.startsWith("220"))
            transfer.startTlsAccepted = true;
    }
}

// libcurl shows the dialogue only to this callback; nothing of it is printed.
int watchDialogue(CURL*, curl_infotype type, char* data, size_t size, void* userData)
{
    auto* transfer = static_cast<Transfer*>(userData);
    if (transfer->closing)
        return 0;
    const QByteArray text(data, static_cast<qsizetype>(size));
    if (type == CURLINFO_HEADER_OUT)
        noteCommand(*transfer, text);
    else if (type == CURLINFO_HEADER_IN)
        noteReply(*transfer, text);
    return 0;
}

// Called once the greeting, EHLO and any STARTTLS are over, before MAIL FROM. A
// server that offered STARTTLS and then did not start it (a "454", say) would
// get the message in clear: the run stops here instead.
int refuseClearAfterOffer(void* userData, char*, char*, int, int)
{
    auto* transfer = static_cast<Transfer*>(userData);
    transfer->clearAfterOffer = transfer->startTlsOffered && !transfer->startTlsAccepted;
    return transfer->clearAfterOffer ? CURL_PREREQFUNC_ABORT : CURL_PREREQFUNC_OK;
}

// The name this machine greets the server with.
QByteArray helloName()
{
    static const QRegularExpression plainName(QStringLiteral("^[A-Za-z0-9.-]+$"));
    const QString name = QSysInfo::machineHostName();
    return plainName.match(name).hasMatch() ? name.toLatin1() : QByteArrayLiteral("localhost");
}

// Port 465 is submission over implicit TLS: the connection is encrypted from its
// first byte, so there is no STARTTLS offer to miss.
constexpr int ImplicitTlsPort = 465;

QByteArray schemeOf(const ServerAddress& server)
{
    return server.port == ImplicitTlsPort ? QByteArrayLiteral("smtps") : QByteArrayLiteral("smtp");
}

QByteArray urlOf(const ServerAddress& server)
{
    const QByteArray host = server.host.contains(QLatin1Char(':')) ? '[' + server.host.toLatin1() + ']'
                                                                    : server.host.toLatin1();
    return schemeOf(server) + "://" + host + ':' + QByteArray::number(server.port) + '/' + helloName();
}

ExitCode classify(CURLcode result, Stage stage, int replyCode)
{
    if (result == CURLE_OK)
        return ExitCode::Sent;
    if (result == CURLE_OPERATION_TIMEDOUT)
        return ExitCode::TimedOut;
    if (result == CURLE_LOGIN_DENIED || result == CURLE_AUTH_ERROR || (stage == Stage::Login && replyCode >= 400))
        return ExitCode::LoginRefused;
    const bool aboutTheMessage = stage == Stage::Sender || stage == Stage::Recipient || stage == Stage::Data;
    if (aboutTheMessage && replyCode >= 400)
        return ExitCode::MailRefused;
    return ExitCode::ConnectionFailed;
}

struct CurlFree {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

} // namespace

DeliveryResult deliver(const Delivery& delivery, const QByteArray& message)
{
    const std::unique_ptr<CURL, CurlFree> curl(curl_easy_init());
    if (!curl)
        return {ExitCode::ConnectionFailed, QStringLiteral("libcurl non disponibile"), {}};
    CURL* handle = curl.get();

    curl_slist* recipientList = nullptr;
    for (const QString& recipient : delivery.recipients)
        recipientList = curl_slist_append(recipientList, ('<' + recipient.toUtf8() + '>').constData());
    const std::unique_ptr<curl_slist, CurlFree> recipients(recipientList);

    Transfer transfer{message};
    char errorText[CURL_ERROR_SIZE] = {};
    const QByteArray url = urlOf(delivery.server);
    const QByteArray sender = '<' + delivery.senderAddress.toUtf8() + '>';
    const QByteArray user = delivery.user.toUtf8();
    const QByteArray password = delivery.password.toUtf8();
    const QByteArray caCertificate = delivery.caCertificate.toLocal8Bit();

    const QByteArray scheme = schemeOf(delivery.server);
    curl_easy_setopt(handle, CURLOPT_URL, url.constData());
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, scheme.constData());
    // A password goes only over an encrypted connection: a server that offers no
    // STARTTLS (or whose offer was stripped on the way) never sees the login.
    // A relay whose certificate the hall named is always spoken to encrypted, so
    // a stripped offer cannot turn it to clear. Otherwise a plain relay still
    // takes the message, but one that offered STARTTLS never gets it in clear.
    const bool login = !user.isEmpty();
    const bool encryptionRequired = login || !caCertificate.isEmpty();
    curl_easy_setopt(handle, CURLOPT_USE_SSL, static_cast<long>(encryptionRequired ? CURLUSESSL_ALL : CURLUSESSL_TRY));
    if (scheme == "smtp") {
        curl_easy_setopt(handle, CURLOPT_PREREQFUNCTION, refuseClearAfterOffer);
        curl_easy_setopt(handle, CURLOPT_PREREQDATA, &transfer);
    }
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!caCertificate.isEmpty())
        curl_easy_setopt(handle, CURLOPT_CAINFO, caCertificate.constData());
    if (login) {
        curl_easy_setopt(handle, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(handle, CURLOPT_PASSWORD, password.constData());
    }
    curl_easy_setopt(handle, CURLOPT_MAIL_FROM, sender.constData());
    curl_easy_setopt(handle, CURLOPT_MAIL_RCPT, recipients.get());
    curl_easy_setopt(handle, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(handle, CURLOPT_READFUNCTION, readMessage);
    curl_easy_setopt(handle, CURLOPT_READDATA, &transfer);
    curl_easy_setopt(handle, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(message.size()));
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, static_cast<long>(std::min(ConnectTimeoutSeconds, delivery.timeoutSeconds)));
    curl_easy_setopt(handle, CURLOPT_TIMEOUT, static_cast<long>(delivery.timeoutSeconds));
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(handle, CURLOPT_VERBOSE, 1L);
    curl_easy_setopt(handle, CURLOPT_DEBUGFUNCTION, watchDialogue);
    curl_easy_setopt(handle, CURLOPT_DEBUGDATA, &transfer);

    const CURLcode result = curl_easy_perform(handle);

    DeliveryResult outcome;
    outcome.code = classify(result, transfer.stage, transfer.lastReply.left(3).toInt());
    const QString notSent = login ? QStringLiteral("la password non è stata inviata")
                                  : QStringLiteral("il messaggio non è stato inviato");
    if (result == CURLE_USE_SSL_FAILED || transfer.clearAfterOffer)
        outcome.detail = (transfer.startTlsOffered
                              ? QStringLiteral("il server ha offerto STARTTLS ma non ha avviato la connessione cifrata: ")
                              : QStringLiteral("il server non offre una connessione cifrata: "))
            + notSent;
    else if (result != CURLE_OK)
        outcome.detail = QString::fromUtf8(errorText[0] ? errorText : curl_easy_strerror(result));
    outcome.lastReply = QString::fromUtf8(transfer.lastReply);
    return outcome;
}

} // namespace platform::mailer
