#include "tools/backup/CompanyBackup.h"

#include "tools/backup/ComprimiFile.h"

#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "platform/errors/Error.h"
#include "platform/paths/Paths.h"
#include "platform/process/EseguiEAttendi.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace torbackup {

namespace {

const QString kRefusedName =
    QStringLiteral("Nome del database o del server non valido: il backup dell'azienda non è eseguito");

} // namespace

CompanyBackup::CompanyBackup(const BackupSettings& settings, const DumpSettings& dump, const BackupLog& log,
                             QString workingFolder)
    : m_settings(settings)
    , m_dump(dump)
    , m_log(log)
    , m_workingFolder(std::move(workingFolder))
{
}

void CompanyBackup::backup(BackupEngine engine, const CompanyRow& company) const
{
    switch (engine) {
    case BackupEngine::Access: backupAccess(company); break;
    case BackupEngine::MySql: backupMySql(company); break;
    case BackupEngine::SqlServer: backupSqlServer(company); break;
    case BackupEngine::Unknown: break;
    }
}

QString CompanyBackup::accessFile(const CompanyRow& company) const
{
    const QString databaseFolder = platform::paths::resolve(platform::paths::toNative(m_settings.pathKestra),
                                                            QStringLiteral("database"));
    const QString folder = QFileInfo(databaseFolder).canonicalFilePath();
    if (folder.isEmpty())
        return {};
    const QString named = company.addPath ? platform::paths::resolve(databaseFolder, company.database)
                                          : platform::paths::toNative(company.database);
    // Links and ".." resolved: only what really lies below the database folder.
    const QString file = QFileInfo(named).canonicalFilePath();
    if (file.isEmpty() || !QFileInfo(file).isFile() || !file.startsWith(folder + u'/'))
        return {};
    return file;
}

void CompanyBackup::backupAccess(const CompanyRow& company) const
{
    // The entry keeps the plain name, also for a file in a subfolder.
    const QString name = QFileInfo(platform::paths::toNative(company.database)).fileName();
    const QString file = accessFile(company);
    if (file.isEmpty() || !isPlainArgument(name)) {
        m_log.error(kRefusedName);
        return;
    }

    // A copy of one moment, made by SQLite itself while others may write, in a
    // private folder outside the working folder, under the original's name. Only
    // a copy that was made and reads back whole is archived: never the original,
    // which may be anything the row names.
    QTemporaryDir snapshotFolder(platform::paths::join(platform::paths::privateTempFolder(QStringLiteral("TorBackup")),
                                                       QStringLiteral("snapshot-XXXXXX")));
    const QString snapshot = snapshotFolder.filePath(name);
    try {
        if (!snapshotFolder.isValid())
            throw platform::Error(platform::Error::PathNotFound,
                                  QStringLiteral("Impossibile creare la cartella temporanea della copia."));
        platform::db::ConnectionInfo info;
        info.engine = platform::db::Engine::Access;
        info.file = file;
        const platform::db::ConnectionPtr original = platform::db::Connection::open(info);
        original->dialect().snapshotToFile(*original, snapshot);
        original->close();
        info.file = snapshot;
        const platform::db::ConnectionPtr copy = platform::db::Connection::open(info);
        const QString check = copy->dialect().quickCheck(*copy);
        copy->close();
        if (check != u"ok")
            throw platform::Error(platform::Error::FileNotFound,
                                  QStringLiteral("La copia del database \"%1\" non è integra: %2").arg(name, check));
    } catch (const platform::Error& e) {
        m_log.error(e.description());
        return;
    }

    QString report;
    const int result =
        ComprimiFile(snapshot, platform::paths::join(m_workingFolder, name + QStringLiteral(".zip")), &report);
    if (result != 0)
        m_log.error(QStringLiteral("Compressione del file \"%1\" non riuscita (codice %2): %3")
                        .arg(name)
                        .arg(result)
                        .arg(report));
}

bool CompanyBackup::optionsFileIsPrivate() const
{
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
        | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    return QFileInfo(m_dump.optionsFile).isFile() && !(QFile::permissions(m_dump.optionsFile) & others);
}

QStringList CompanyBackup::dumpArguments(const QString& host, int port, const QString& database) const
{
    QStringList arguments;
    if (!m_dump.optionsFile.isEmpty())
        arguments << QStringLiteral("--defaults-extra-file=") + m_dump.optionsFile; // must come first
    // Over TCP even for "localhost", as the suite reaches MariaDB.
    arguments << QStringLiteral("--protocol=TCP");
    if (!host.isEmpty())
        arguments << QStringLiteral("--host=") + host;
    if (port > 0)
        arguments << QStringLiteral("--port=%1").arg(port);
    arguments << QStringLiteral("--user=") + m_dump.user << QStringLiteral("--single-transaction")
              << QStringLiteral("--result-file=")
            + platform::paths::join(m_workingFolder, database + QStringLiteral(".SQL"))
              << database;
    return arguments;
}

void CompanyBackup::backupMySql(const CompanyRow& company) const
{
    platform::db::ConnectionInfo server;
    try {
        server = platform::db::ConnectionInfo::parse(company.connessione);
    } catch (const platform::Error& e) {
        m_log.error(e.description());
        return;
    }
    if (!isPlainArgument(company.database) || (!server.server.isEmpty() && !isPlainArgument(server.server))) {
        m_log.error(kRefusedName);
        return;
    }
    if (!m_dump.optionsFile.isEmpty() && !optionsFileIsPrivate()) {
        m_log.error(QStringLiteral("Il file delle opzioni di MariaDB \"%1\" deve esistere ed essere leggibile solo "
                                   "dal suo proprietario (0600)")
                        .arg(m_dump.optionsFile));
        return;
    }

    const QString result = platform::paths::join(m_workingFolder, company.database + QStringLiteral(".SQL"));
    try {
        const int code = platform::process::EseguiEAttendi(QStringLiteral("mariadb-dump"),
                                                          dumpArguments(server.server, server.port, company.database));
        if (code != 0) {
            QFile::remove(result); // a partial dump is no backup
            m_log.error(QStringLiteral("Salvataggio del database \"%1\" non riuscito: mariadb-dump è terminato con "
                                       "il codice %2")
                            .arg(company.database)
                            .arg(code));
        }
    } catch (const platform::Error& e) {
        QFile::remove(result);
        m_log.error(e.description());
    }
}

QString sqlServerBackupStatement(const QString& database, const QString& pathSQL)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_]+$"));
    if (!plain.match(database).hasMatch())
        return {};
    QString disk = pathSQL + database + QStringLiteral(".bak");
    disk.replace(u'\'', QStringLiteral("''"));
    return QStringLiteral("BACKUP DATABASE ") + database + QStringLiteral(" TO DISK = '") + disk + u'\''
        + QStringLiteral(" WITH NOSKIP,INIT ");
}

void CompanyBackup::backupSqlServer(const CompanyRow& company) const
{
    if (m_settings.pathSQL.isEmpty()) {
        m_log.ScriviLog(QStringLiteral(" Impossibile eseguire il backup, cartella SQL non impostata"));
        return;
    }
    const QString statement = sqlServerBackupStatement(company.database, m_settings.pathSQL);
    if (statement.isEmpty()) {
        m_log.error(kRefusedName);
        return;
    }
    // Failures other than the BACKUP statement's are passed over.
    platform::db::ConnectionPtr server;
    try {
        server = platform::db::Connection::open(company.connessione + QStringLiteral("master") + company.connessione2);
    } catch (const platform::Error&) {
        return;
    }
    const QString written = platform::paths::toNative(m_settings.pathSQL + company.database + QStringLiteral(".bak"));
    QFile::remove(written);
    try {
        server->executeNative(statement);
    } catch (const platform::Error& e) {
        m_log.error(e.description());
    }
    const QString target = platform::paths::join(m_workingFolder, company.database + QStringLiteral(".bak"));
    if (!QFile::rename(written, target) && QFile::copy(written, target))
        QFile::remove(written);
    server->close();
}

} // namespace torbackup
