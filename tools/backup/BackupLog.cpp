#include "tools/backup/BackupLog.h"

#include "platform/paths/DataAccess.h"
#include "platform/paths/Paths.h"

#include <QDir>
#include <QFile>

namespace torbackup {

BackupLog::BackupLog(const BackupSettings& settings, Clock clock)
    : m_folder(platform::paths::toNative(settings.pathKestra + QStringLiteral("Backup/log")))
    , m_installation(platform::paths::toNative(settings.pathKestra))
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
    makeDataFolder(m_folder, m_installation);
    // It names the hall's companies and what became of their data.
    QFile file(fileName());
    const bool created = !file.exists();
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    if (created)
        platform::paths::protectData(file.fileName(), platform::paths::dataAccessOf(m_installation));
    // A value from a company row or an error text is one line: a control
    // character or a line or paragraph separator of its own would forge further
    // lines in a viewer that splits on it.
    QString line = text;
    for (QChar& c : line) {
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            c = u' ';
    }
    file.write((m_clock().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) + line + QStringLiteral("\r\n")).toUtf8());
}

void BackupLog::error(const QString& description) const { ScriviLog(u' ' + description); }

} // namespace torbackup
