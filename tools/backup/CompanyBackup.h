#pragma once
// The backup of one company into the run's working folder, by its engine:
// an Access (SQLite) file zipped alone from a consistent snapshot, a MariaDB
// database dumped by mariadb-dump, a SQL Server database backed up by the server.
#include "tools/backup/BackupLog.h"
#include "tools/backup/BackupSettings.h"
#include "tools/backup/CompanyRow.h"
#include "tools/backup/DumpSettings.h"

#include "platform/db/Engine.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>

namespace torbackup {

// What became of one company: the entry that holds it in the day's archive, or
// why it has none. Neither for a simulated company, which is not backed up.
struct CompanyOutcome {
    QString entry;
    QString failure;
};

class CompanyBackup {
public:
    // Snapshots of the SQLite companies are made in snapshotFolder (Snapshots.h).
    CompanyBackup(const BackupSettings& settings, const DumpSettings& dump, const BackupLog& log,
                  QString workingFolder, QString snapshotFolder = {});

    // Backs the company up, on the engine the suite's connection translator
    // reads from its row; a failure is logged as well.
    CompanyOutcome backup(const CompanyRow& company);
    // The entry a whole day's archive holds for the company: "" for a simulated
    // one, none when it cannot be backed up as its row stands.
    std::optional<QString> entryOf(const CompanyRow& company) const;

    // The file of an Access company: under the installation's database folder
    // when AddPath is set (a subfolder too), else Database as stored. Empty
    // unless it is a file that lies below that database folder, links resolved,
    // and has no other name (a hard link may be any database of the
    // installation); then why, if asked.
    QString accessFile(const CompanyRow& company, QString* why = nullptr) const;
    // mariadb-dump's arguments: the option file first, then the server, the
    // user, one consistent transaction and the result file "<db>.SQL".
    QStringList dumpArguments(const QString& host, int port, const QString& database) const;

private:
    CompanyOutcome backupAccess(const CompanyRow& company);
    CompanyOutcome backupMySql(const CompanyRow& company, const platform::db::ConnectionInfo& server);
    CompanyOutcome backupSqlServer(const CompanyRow& company);
    // The entry of an Access company's file, its path below the database
    // folder; "" when that path is no plain name.
    QString accessEntry(const QString& file) const;
    // Why the entry cannot hold this source (another company's is there), or "".
    QString clashOf(const QString& entry, const QString& source) const;
    // An option file that others can read is not used.
    bool optionsFileIsPrivate() const;

    const BackupSettings& m_settings;
    const DumpSettings& m_dump;
    const BackupLog& m_log;
    QString m_workingFolder;
    QString m_snapshotFolder;
    QHash<QString, QString> m_sources; // entry name -> what it holds, once written
};

// BACKUP DATABASE of a SQL Server company into pathSQL, quotes in the path
// doubled. Empty when the name is not made only of A-Z, a-z, 0-9 and "_".
QString sqlServerBackupStatement(const QString& database, const QString& pathSQL);

} // namespace torbackup
