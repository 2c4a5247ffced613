#include "platform/mailer/MailLog.h"

#include <QDateTime>

namespace platform::mailer {

MailLog::MailLog(const QString& path)
{
    if (path.isEmpty())
        return;
    m_file.setFileName(path);
    // Appended, so a caller that keeps one log for several runs loses nothing. It
    // names recipients and documents: a new log is its owner's alone.
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text,
                     QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        qWarning("TorPosta: impossibile scrivere il log %s", qPrintable(path));
}

void MailLog::write(const QString& line)
{
    if (!m_file.isOpen())
        return;
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    m_file.write((stamp + QLatin1Char(' ') + line + QLatin1Char('\n')).toUtf8());
    m_file.flush();
}

} // namespace platform::mailer
