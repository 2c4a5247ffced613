/*
 * Checks the sender, recipients, server and subject before anything is sent, and splits them into
 * the parts the sending code uses. Every refusal is a Failure with ExitCode::InvalidInput and a
 * detail naming the value at fault.
 */
#include "platform/mailer/MailInput.h"

#include "platform/mailer/ExitCode.h"

#include <QRegularExpression>

namespace platform::mailer {

namespace {

[[noreturn]] void refuse(const QString& detail)
{
    throw Failure(ExitCode::InvalidInput, detail);
}

bool hasLineBreak(const QString& text)
{
    return text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n'));
}

// An envelope address: local@domain, nothing that ends or leaves the "<...>" of
// MAIL FROM / RCPT TO (blanks, control characters, angle brackets).
void checkAddress(const QString& address, const QString& role)
{
    // Checked first only to give a clearer message: the pattern below also refuses CR and LF,
    // since both are below 0x20.
    if (hasLineBreak(address))
        refuse(QStringLiteral("%1 contiene un a capo").arg(role));
    // A local part and a domain split at an @: "a@b" passes, "a b@c" fails on the blank, and "a@"
    // fails on the empty domain.
    static const QRegularExpression form(QStringLiteral("^[^\\x00-\\x20\\x7f<>]+@[^\\x00-\\x20\\x7f<>@]+$"));
    if (!form.match(address).hasMatch())
        refuse(QStringLiteral("%1 non valido: \"%2\"").arg(role, address));
}

} // namespace

Mailbox parseSender(const QString& text)
{
    if (hasLineBreak(text))
        refuse(QStringLiteral("il mittente contiene un a capo"));
    const QString sender = text.trimmed();
    if (sender.isEmpty())
        refuse(QStringLiteral("mittente mancante"));
    Mailbox mailbox;
    // The last < is taken, so "Sala Giochi <a@b>" splits into the name "Sala Giochi" and the
    // address "a@b". Text without a trailing > is all address.
    const qsizetype open = sender.lastIndexOf(QLatin1Char('<'));
    if (open >= 0 && sender.endsWith(QLatin1Char('>'))) {
        mailbox.displayName = sender.left(open).trimmed();
        // A name written as a quoted string ("Sala Giochi" <...>) is the text inside.
        if (mailbox.displayName.size() >= 2 && mailbox.displayName.startsWith(QLatin1Char('"'))
            && mailbox.displayName.endsWith(QLatin1Char('"')))
            mailbox.displayName = mailbox.displayName.mid(1, mailbox.displayName.size() - 2);
        // mid drops the opening < and the final >. "Nome <>" leaves an empty address, which is
        // refused just below.
        mailbox.address = sender.mid(open + 1, sender.size() - open - 2).trimmed();
    } else {
        mailbox.address = sender;
    }
    if (mailbox.address.isEmpty())
        refuse(QStringLiteral("indirizzo del mittente mancante"));
    checkAddress(mailbox.address, QStringLiteral("indirizzo del mittente"));
    return mailbox;
}

QStringList parseRecipients(const QStringList& lists)
{
    static const QRegularExpression separators(QStringLiteral("[,;]"));
    QStringList recipients;
    for (const QString& list : lists) {
        // Each -to value may hold several addresses: "a@b; c@d,," yields a@b and c@d, with the
        // empty pieces skipped. Order and duplicates are kept.
        for (const QString& entry : list.split(separators)) {
            const QString address = entry.trimmed();
            if (address.isEmpty())
                continue;
            checkAddress(address, QStringLiteral("destinatario"));
            recipients << address;
        }
    }
    // Lists made only of separators or blanks end up here too.
    if (recipients.isEmpty())
        refuse(QStringLiteral("nessun destinatario"));
    return recipients;
}

ServerAddress parseServer(const QString& text)
{
    // The host goes into the connection's URL: only host-name characters or an
    // IPv6 address in brackets, so nothing else of the URL can be changed.
    static const QRegularExpression form(QStringLiteral(
        "^(?:([A-Za-z0-9._-]+)|\\[([0-9A-Fa-f:.]+)\\])(?::([0-9]{1,5}))?$"));
    const QString server = text.trimmed();
    if (server.isEmpty())
        refuse(QStringLiteral("server SMTP mancante"));
    const QRegularExpressionMatch match = form.match(server);
    if (!match.hasMatch())
        refuse(QStringLiteral("server SMTP non valido: \"%1\"").arg(server));
    ServerAddress address;
    // Only one alternative of the pattern matches: either a host name, or an IPv6 address whose
    // brackets are dropped, e.g. "[::1]:25" gives host "::1".
    address.host = match.hasCaptured(1) ? match.captured(1) : match.captured(2);
    if (match.hasCaptured(3)) {
        address.port = match.captured(3).toInt();
        // The pattern allows up to five digits, so "99999" and "0" are refused here. Without a
        // port, the field keeps the default ServerAddress gives it.
        if (address.port < 1 || address.port > 65535)
            refuse(QStringLiteral("porta del server SMTP non valida: %1").arg(address.port));
    }
    return address;
}

void checkSubject(const QString& subject)
{
    if (hasLineBreak(subject))
        refuse(QStringLiteral("l'oggetto contiene un a capo"));
}

} // namespace platform::mailer
