#pragma once
// The summary a run leaves in the -log file: one timed line each for the server,
// the recipients, every attachment, the outcome and the server's last reply,
// each one line whatever a name or a reply holds (platform::text::oneLine).
// Never the password, never the SMTP dialogue. The winnings mail reads the
// "Allegato: <name> (<n> byte)" lines back to check that every document went.
#include <QFile>
#include <QString>

namespace platform::mailer {

class MailLog {
public:
    // An empty path logs nothing.
    explicit MailLog(const QString& path);

    void write(const QString& line);
    // Why a line asked for did not reach the file (it could not be opened or
    // written, a full disk); empty while every line went.
    QString failure() const { return m_failure; }

private:
    QFile m_file;
    QString m_failure;
};

} // namespace platform::mailer
