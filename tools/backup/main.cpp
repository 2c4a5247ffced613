// TorBackup: the daily backup of every company, started from outside the suite
// (cron or a systemd timer). Settings in backup.ini beside the program.
#include "tools/backup/BackupLog.h"
#include "tools/backup/BackupRun.h"
#include "tools/backup/BackupSettings.h"
#include "tools/backup/DumpSettings.h"
#include "platform/clock/Clock.h"
#include "platform/text/OneLine.h"

#include <QCoreApplication>
#include <QDateTime>

#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("TorBackup"));
    const torbackup::Clock clock = [] { return platform::clock::now(); };

    const torbackup::ReadResult read = torbackup::LeggiIni(QCoreApplication::applicationDirPath());
    if (!read.error.isEmpty()) {
        torbackup::BackupLog(read.settings, clock).error(read.error);
        std::fprintf(stderr, "TorBackup: %s\n", platform::text::oneLine(read.error).toLocal8Bit().constData());
        return 1;
    }
    torbackup::BackupRun run(read.settings, torbackup::DumpSettings::read(read.settings.pathKestra), clock);
    if (run.start())
        return 0;
    // Nobody watches the run: cron or the timer's journal keeps what it says.
    std::fprintf(stderr, "TorBackup: %s\n", platform::text::oneLine(run.failure()).toLocal8Bit().constData());
    return 1;
}
