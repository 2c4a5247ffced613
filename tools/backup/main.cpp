// TorBackup: the daily backup of every company, started from outside the suite
// (cron or a systemd timer). Settings in backup.ini beside the program.
#include "tools/backup/BackupLog.h"
#include "tools/backup/BackupRun.h"
#include "tools/backup/BackupSettings.h"
#include "tools/backup/DumpSettings.h"
#include "platform/clock/Clock.h"

#include <QCoreApplication>
#include <QDateTime>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("TorBackup"));
    const torbackup::Clock clock = [] { return platform::clock::now(); };

    const torbackup::ReadResult read = torbackup::LeggiIni(QCoreApplication::applicationDirPath());
    if (!read.error.isEmpty()) {
        torbackup::BackupLog(read.settings, clock).error(read.error);
        return 1;
    }
    torbackup::BackupRun(read.settings, torbackup::DumpSettings::read(read.settings.pathKestra), clock).start();
    return 0;
}
