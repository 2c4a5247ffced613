#include "tools/backup/BackupLog.h"

#include "platform/paths/Paths.h"

#include <QDir>
#include <QFile>

namespace torbackup {

BackupLog::BackupLog(const BackupSettings& settings, Clock clock)
    : m_folder(platform::paths::toNative(settings.pathKestra + QStringLiteral("Backup/log")))
    , m_enabled(settings.log == u"1")
    , m_clock(std::move(clock))
{
}

QString BackupLog::fileName() const
{
    return platform::paths::join(m_folder, QStringLiteral("backup_") + m_clock().toString(QStringLiteral("yyyyMMdd"))
                                               + QStringLiteral(".log"));
}

void BackupLog::ScriviLog(const QString& text) const
{
    if (!m_enabled)
        return;
    if (!QDir(m_folder).exists())
        QDir().mkdir(m_folder);
    QFile file(fileName());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    // A value from a company row or an error text is one line: its own line
    // breaks would forge further lines of the log.
    QString line = text;
    for (QChar& c : line) {
        if (c == u'\r' || c == u'\n' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            c = u' ';
    }
    file.write((m_clock().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) + line + QStringLiteral("\r\n")).toUtf8());
}

void BackupLog::error(const QString& description) const { ScriviLog(u' ' + description); }

} // namespace torbackup
