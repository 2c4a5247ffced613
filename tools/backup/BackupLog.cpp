#include "tools/backup/BackupLog.h"

#include "platform/paths/DataAccess.h"
#include "platform/paths/Paths.h"
#include "platform/text/OneLine.h"

#include <QDir>
#include <QFile>

#include <cstdio>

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
    m_lastOnStderr = false;
    if (!m_enabled)
        return;
    makeDataFolder(m_folder, m_installation);
    // It names the hall's companies and what became of their data.
    QFile file(fileName());
    const bool created = !file.exists();
    // A value from a company row or an error text must neither forge further
    // lines nor turn round what a viewer shows.
    const QString line = m_clock().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) + platform::text::oneLine(text);
    const QByteArray bytes = (line + QStringLiteral("\r\n")).toUtf8();
    if (file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        if (created)
            platform::paths::protectData(file.fileName(), platform::paths::dataAccessOf(m_installation));
        if (file.write(bytes) == bytes.size() && file.flush())
            return;
    }
    // Nobody watches the run: what the log cannot take goes where cron or the
    // timer's journal keeps it.
    if (!m_lost) {
        m_lost = true;
        const QString why = QStringLiteral("TorBackup: impossibile scrivere il log \"%1\": %2").arg(file.fileName(), file.errorString());
        std::fprintf(stderr, "%s\n", platform::text::oneLine(why).toLocal8Bit().constData());
    }
    std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
    m_lastOnStderr = true;
}

void BackupLog::error(const QString& description) const { ScriviLog(u' ' + description); }

void BackupLog::tell(const QString& description) const
{
    error(description);
    if (!m_lastOnStderr)
        std::fprintf(stderr, "TorBackup: %s\n", platform::text::oneLine(description).toLocal8Bit().constData());
}

} // namespace torbackup
