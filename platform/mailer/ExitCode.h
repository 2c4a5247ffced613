#pragma once
// What a run of the mailer ended with: one exit code per outcome a caller can act on.
#include <QString>

#include <stdexcept>

namespace platform::mailer {

enum class ExitCode : int {
    Sent = 0,
    Usage = 1,
    InvalidInput = 2,
    AttachmentUnreadable = 3,
    ConnectionFailed = 4,
    LoginRefused = 5,
    MailRefused = 6,
    TimedOut = 7,
    LogUnwritable = 8, // the -log file cannot take the summary: nothing is sent
};

// The outcome in the words of the log and of --help.
QString describe(ExitCode code);

// A run that cannot go on: its exit code and what exactly was wrong.
class Failure : public std::runtime_error {
public:
    Failure(ExitCode code, const QString& detail);

    ExitCode code() const noexcept { return m_code; }
    const QString& detail() const noexcept { return m_detail; }

private:
    ExitCode m_code;
    QString m_detail;
};

} // namespace platform::mailer
