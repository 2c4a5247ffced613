#pragma once
// One start of the backup program: whether a dated backup is due (today's, or
// yesterday's when started before oraInizio), then the run itself: every
// company of aziende into one dated archive, retention and the daily log.
#include "tools/backup/BackupLog.h"
#include "tools/backup/BackupSettings.h"
#include "tools/backup/DumpSettings.h"

#include "tools/backup/CompanyRow.h"

#include <QDate>
#include <QList>
#include <optional>

namespace platform::paths {
struct DataAccess;
}

namespace torbackup {

class RunLock;

class BackupRun {
public:
    // No backup takes this long: a run holding the backup folder longer hangs.
    static constexpr int kLongestRunHours = 6;

    BackupRun(BackupSettings settings, DumpSettings dump, Clock clock);

    // Runs what is due. Another run of the same backup folder going on: says
    // so (log and standard error) and ends at once. False when the day due was
    // not made whole, when the backup folder could not be locked, or when
    // another run has held it longer than any backup takes (kLongestRunHours)
    // or cannot be told: failure() says why.
    bool start();
    QString failure() const { return m_failure; }
    // The date a start would back up, if any: a day is done only once the
    // program's own whole archive of it is there (dayIsDone).
    std::optional<QDate> dueDate() const;
    // The day's archive is the program's own file (isOwnFile), made on its day
    // (madeOnItsDay), a zip archive that holds the entries of the companies
    // listed now (today), or any (yesterday, whose companies were those of then).
    bool dayIsDone(const QDate& date) const;
    // The day's archive records (ArchiveStamp) that it was made on that day, or
    // the next before oraInizio, not after now, and before any archive of an
    // earlier day: a clock set back would otherwise take an archive a month
    // old for the day's backup.
    bool madeOnItsDay(const QDate& date) const;

    bool EseguiBackupConLog(const QDate& date);
    // True when the day is done: its archive holds every company it should.
    // Otherwise the day has no archive and the next start does it again; the
    // companies that were copied are kept in the day's partial archive.
    bool EseguiBackup(const QDate& date);

    QString archiveOf(const QDate& date) const;

    // The temporary name an archive is written under.
    static QString partialOf(const QString& archive);

private:
    QString backupFolder() const;
    // Logs the reason, keeps it for failure(), and returns false.
    bool fail(const QString& reason);
    // The start that finds the backup folder held by another process.
    bool reportBusy(const RunLock& lock);
    // The companies of aziende; throws platform::Error.
    QList<CompanyRow> companies() const;
    // The entries a whole archive holds for the companies listed now; none when
    // that cannot be told (the list unreadable, a row that names no company).
    std::optional<QStringList> expectedEntries() const;
    // An update of the installation that stopped halfway: one log line.
    void reportInterruptedUpdate() const;
    // Archives a stopped run left half written; each is logged.
    void removeUnfinishedArchives() const;
    // Copies an earlier run left in the private temporary folder, and the
    // working folders of the backup folder it can tell as its own.
    void removeLeftoverCopies() const;
    // Deletes what numBackup no longer keeps; what it cannot, and the names
    // dated after today, are logged.
    void retain(const QDate& made) const;
    // The working folder into the archive, through its temporary name; false
    // (logged) when no archive holding exactly the entries could be made.
    bool writeArchive(const QString& workingFolder, const QString& archive, QStringList entries,
                      const platform::paths::DataAccess& access) const;
    void removeWorkingFolder(const QString& workingFolder) const;
    // True, logged, when the day's archive is there and holds entries a new
    // one with these entries would not: companies of another installation
    // naming the same backup folder, never replaced.
    bool refusesReplacing(const QString& archive, const QStringList& entries) const;
    // The companies copied on a day that missed some, into the day's partial
    // archive; one a former run wrote is replaced only by one holding at least
    // its companies.
    void keepCopiedCompanies(const QString& workingFolder, const QDate& date, const QStringList& entries,
                             const platform::paths::DataAccess& access) const;

    BackupSettings m_settings;
    DumpSettings m_dump;
    Clock m_clock;
    BackupLog m_log;
    QString m_failure;
};

} // namespace torbackup
