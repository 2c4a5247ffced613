#pragma once
// One message handed to an SMTP server through libcurl, the certificate always
// verified: with a login or a named authority, only over TLS (STARTTLS, or
// implicit TLS on port 465), so a server that cannot encrypt never receives the
// password; without either, STARTTLS whenever the server offers it, and once
// offered, the message goes encrypted or not at all.
#include "platform/mailer/ExitCode.h"
#include "platform/mailer/MailInput.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace platform::mailer {

struct Delivery {
    ServerAddress server;
    QString user; // empty: no login
    QString password;
    QString caCertificate; // empty: the system's authorities
    QString senderAddress;
    QStringList recipients;
    int timeoutSeconds = 0;
};

struct DeliveryResult {
    ExitCode code = ExitCode::Sent;
    QString detail;    // libcurl's own account of a failure
    QString lastReply; // the server's last reply line, if any
};

DeliveryResult deliver(const Delivery& delivery, const QByteArray& message);

} // namespace platform::mailer
