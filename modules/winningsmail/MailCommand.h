#pragma once
// The mailer's run for one winning: the company's mail profile and the
// argument list of bin/TorPosta, the password kept for its standard input.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace platform::host {
class Applicazione;
}

namespace toremail {

struct MailProfile {
    QString profileName;   // sender's display name
    QString senderAddress;      // sender's address
    QString server;        // host[:port]
    bool authLogin = false;
    QString user;
    QString password;      // in clear, in memory only
    QString caCertificate; // PEM file trusted for the server; empty: the system's store
};

// The first Parametri row, its stored password read back with the
// installation's key, and the installation's [TorPosta] CaCert (a path relative
// to the program folder, or absolute); nothing when the company has no row.
// Throws platform::Error when the password cannot be read back.
std::optional<MailProfile> readMailProfile(platform::host::Applicazione& host);

struct MailMessage {
    QString to;            // the list window's recipients, ";"-separated
    QString cc;            // copy recipients; they join the "-to" list
    QString subject;
    QString body;          // lines end in CR, LF or CRLF; the mailer gets single CRs
    QString folder;        // every file in it is attached
    QString logFile;
};

struct MailerRun {
    QString program;
    QStringList arguments;
    QByteArray standardInput; // the password's line, when the server wants a login
};

MailerRun mailerRun(const QString& program, const MailProfile& profile, const MailMessage& message);

// Whether a run's log ends with its outcome line ("Esito: ..."), which the mailer
// writes after everything else but the server's last reply: a log without it (a
// full disk, say) was cut short and confirms nothing.
bool outcomeLogged(const QString& mailerLog);

// The names of `copied` that a run's log does not name as attached
// ("Allegato: <name> (<n> byte)" lines, each name as one line).
QStringList notAttached(const QStringList& copied, const QString& mailerLog);

} // namespace toremail
