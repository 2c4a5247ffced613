#include "platform/mailer/MailLog.h"

#include "platform/text/OneLine.h"

#include <QDateTime>

namespace platform::mailer {

MailLog::MailLog(const QString& path)
{
    if (path.isEmpty())
        return;
    m_file.setFileName(path);
    // Appended, so a caller that keeps one log for several runs loses nothing. It
    // names recipients and documents: a new log is its owner's alone. Unbuffered, so
    // that a line the disk does not take is known at once.
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text | QIODevice::Unbuffered,
                     QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        m_failure = QStringLiteral("impossibile scrivere il log %1: %2").arg(path, m_file.errorString());
}

void MailLog::write(const QString& line)
{
    if (!m_file.isOpen() || !m_failure.isEmpty())
        return;
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // A name or a server's reply that held a line feed would start a line of its
    // own, an outcome line even, which the winnings mail reads back.
    const QByteArray text = (stamp + QLatin1Char(' ') + platform::text::oneLine(line) + QLatin1Char('\n')).toUtf8();
    if (m_file.write(text) != text.size())
        m_failure = QStringLiteral("impossibile scrivere il log %1: %2").arg(m_file.fileName(), m_file.errorString());
}

} // namespace platform::mailer
