#pragma once
// The switches' texts turned into checked values. Anything that would end up
// inside an SMTP command or a header line is refused with InvalidInput when it
// could break out of it.
#include <QString>
#include <QStringList>

namespace platform::mailer {

struct Mailbox {
    QString displayName; // may be empty
    QString address;
};

struct ServerAddress {
    QString host; // a name, an IPv4 address or an IPv6 address without brackets
    int port = 25;
};

// "Name <address>" or a bare address.
Mailbox parseSender(const QString& text);

// Every list split on "," and ";", trimmed, empties dropped; at least one address.
QStringList parseRecipients(const QStringList& lists);

// "host", "host:port", "[v6]" or "[v6]:port".
ServerAddress parseServer(const QString& text);

// A subject cannot carry a line break: it would end its header.
void checkSubject(const QString& subject);

} // namespace platform::mailer
