/*
 * Gives each exit code its text for the log and for --help, and builds the Failure exception that
 * carries a code together with its detail.
 */
#include "platform/mailer/ExitCode.h"

namespace platform::mailer {

QString describe(ExitCode code)
{
    switch (code) {
    case ExitCode::Sent:
        return QStringLiteral("messaggio inviato");
    case ExitCode::Usage:
        return QStringLiteral("riga di comando non valida");
    case ExitCode::InvalidInput:
        return QStringLiteral("dati del messaggio non validi");
    case ExitCode::AttachmentUnreadable:
        return QStringLiteral("allegato non leggibile");
    case ExitCode::ConnectionFailed:
        return QStringLiteral("connessione o TLS non riuscita");
    case ExitCode::LoginRefused:
        return QStringLiteral("accesso rifiutato dal server");
    case ExitCode::MailRefused:
        return QStringLiteral("mittente, destinatario o messaggio rifiutato dal server");
    case ExitCode::TimedOut:
        return QStringLiteral("tempo scaduto");
    case ExitCode::LogUnwritable:
        return QStringLiteral("log non scrivibile, messaggio non inviato");
    }
    // Reached only for a value outside the enumerators, e.g. static_cast<ExitCode>(42), which gets
    // an empty text.
    return {};
}

// what() returns the detail converted to a std::string, while detail() keeps the QString.
Failure::Failure(ExitCode code, const QString& detail)
    : std::runtime_error(detail.toStdString()), m_code(code), m_detail(detail)
{
}

} // namespace platform::mailer
