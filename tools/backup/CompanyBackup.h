#pragma once
// The backup of one company into the run's working folder, by its engine:
// an Access (SQLite) file zipped alone from a consistent snapshot, a MariaDB
// database dumped by mariadb-dump, a SQL Server database backed up by the server.
#include "tools/backup/BackupLog.h"
#include "tools/backup/BackupSettings.h"
#include "tools/backup/CompanyRow.h"
#include "tools/backup/DumpSettings.h"

#include <QString>
#include <QStringList>

namespace torbackup {

class CompanyBackup {
public:
    CompanyBackup(const BackupSettings& settings, const DumpSettings& dump, const BackupLog& log,
                  QString workingFolder);

    void backup(BackupEngine engine, const CompanyRow& company) const;

    // The file of an Access company: under the installation's database folder
    // when AddPath is set (a subfolder too), else Database as stored. Empty
    // unless it is a file that lies below that database folder, links resolved.
    QString accessFile(const CompanyRow& company) const;
    // mariadb-dump's arguments: the option file first, then the server, the
    // user, one consistent transaction and the result file "<db>.SQL".
    QStringList dumpArguments(const QString& host, int port, const QString& database) const;

private:
    void backupAccess(const CompanyRow& company) const;
    void backupMySql(const CompanyRow& company) const;
    void backupSqlServer(const CompanyRow& company) const;
    // An option file that others can read is not used.
    bool optionsFileIsPrivate() const;

    const BackupSettings& m_settings;
    const DumpSettings& m_dump;
    const BackupLog& m_log;
    QString m_workingFolder;
};

// BACKUP DATABASE of a SQL Server company into pathSQL, quotes in the path
// doubled. Empty when the name is not made only of A-Z, a-z, 0-9 and "_".
QString sqlServerBackupStatement(const QString& database, const QString& pathSQL);

} // namespace torbackup
