/*
 * Copies one company's database per call into the working folder and returns the archive entry it
 * made, or why it made none. backup() reads the engine from the row's connection string and takes
 * one path. An SQLite file is copied by SQLite, checked and compressed into a .zip entry. A
 * MariaDB database is dumped by mariadb-dump into a .SQL entry, and a SQL Server backup written
 * into pathSQL is moved in as a .bak entry. m_sources, kept across calls on one object, maps each
 * entry to its source, so a repeated row reuses its entry and two sources never share one; entryOf
 * predicts entries without copying.
 */
#include "tools/backup/CompanyBackup.h"

#include "tools/backup/ComprimiFile.h"
#include "tools/backup/Snapshots.h"

#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "platform/db/SqliteDialect.h"
#include "platform/errors/Error.h"
#include "platform/paths/Paths.h"
#include "platform/process/ProcessRun.h"
#include "platform/text/OneLine.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStorageInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <sys/stat.h>

namespace torbackup {

namespace {

// This refusal is shared by every engine for names or paths that fail the checks below.
const QString kRefusedName =
    QStringLiteral("Nome del database o del server non valido: il backup dell'azienda non è eseguito");

} // namespace

CompanyBackup::CompanyBackup(const BackupSettings& settings, const DumpSettings& dump, const BackupLog& log,
                             QString workingFolder, QString snapshotFolder)
    : m_settings(settings)
    , m_dump(dump)
    , m_log(log)
    , m_workingFolder(std::move(workingFolder))
    , m_snapshotFolder(std::move(snapshotFolder))
{
}

CompanyOutcome CompanyBackup::backup(const CompanyRow& company)
{
    // A simulated row returns neither entry nor failure, so the tell step below does not run for
    // it.
    if (company.simulated) {
        m_log.error(QStringLiteral("Azienda simulata da un file di backup: non è salvata"));
        return {};
    }
    CompanyOutcome outcome;
    try {
        // The engine as the suite's own connection tells it: a company the
        // programs open is one the backup copies.
        const platform::db::ConnectionInfo info = platform::db::ConnectionInfo::parse(company.connectionString());
        switch (info.engine) {
        case platform::db::Engine::Access: outcome = backupAccess(company); break;
        case platform::db::Engine::MySql: outcome = backupMySql(company, info); break;
        case platform::db::Engine::SqlServer: outcome = backupSqlServer(company); break;
        }
    } catch (const platform::Error& e) {
        // Any platform::Error from parsing or from an engine's backup becomes the failure text
        // instead of ending the run.
        outcome = {{}, e.description()};
    }
    // Nobody watches the run: cron or the timer's journal keeps why too.
    if (!outcome.failure.isEmpty())
        m_log.tell(outcome.failure);
    return outcome;
}

std::optional<QString> CompanyBackup::entryOf(const CompanyRow& company) const
{
    // An empty entry means the row is known and adds nothing to the archive, which is not the same
    // as nullopt, meaning the entry cannot be told.
    if (company.simulated)
        return QString();
    try {
        switch (platform::db::ConnectionInfo::parse(company.connectionString()).engine) {
        case platform::db::Engine::Access: {
            const QString entry = accessEntry(accessFile(company));
            return entry.isEmpty() ? std::nullopt : std::optional<QString>(entry);
        }
        case platform::db::Engine::MySql:
            if (isPlainArgument(company.database))
                return company.database + QStringLiteral(".SQL");
            return std::nullopt;
        case platform::db::Engine::SqlServer:
            // These are the checks the backups themselves make, so a name a backup would refuse
            // has no expected entry; for SQL Server only the name pattern matters, hence the
            // placeholder path "/".
            if (!sqlServerBackupStatement(company.database, QStringLiteral("/")).isEmpty())
                return company.database + QStringLiteral(".bak");
            return std::nullopt;
        }
    } catch (const platform::Error&) {
    }
    return std::nullopt;
}

QString CompanyBackup::clashOf(const QString& entry, const QString& source) const
{
    // No clash arises when no earlier company used the entry or when the same source filled it.
    const auto held = m_sources.constFind(entry);
    if (held == m_sources.constEnd() || *held == source)
        return {};
    // Two companies' files under one name: the second would overwrite the first.
    return QStringLiteral("Il nome \"%1\" nell'archivio è già quello di un'altra azienda: il backup dell'azienda "
                          "non è eseguito")
        .arg(entry);
}

namespace {

QString databaseFolderOf(const BackupSettings& settings)
{
    return platform::paths::resolve(platform::paths::toNative(settings.pathKestra), QStringLiteral("database"));
}

// One database of one server, however the row names it: the dump reaches
// "localhost" over TCP, as the suite does, so it is the loopback address too,
// and no port is MariaDB's own.
QString mariaDbSourceOf(const QString& host, int port, const QString& database)
{
    QString server = host.toLower();
    if (server.isEmpty() || server == u"127.0.0.1" || server == u"::1")
        server = QStringLiteral("localhost");
    return QStringLiteral("%1:%2/%3").arg(server).arg(port > 0 ? port : 3306).arg(database);
}

// Says so when the folder's disk has less room than the copy of the file needs.
QString roomNote(const QString& folder, const QString& file)
{
    const QStorageInfo disk(folder);
    const qint64 needed = QFileInfo(file).size();
    // An invalid storage answer, or enough free room, gives no note; the room needed is the
    // original file's size, which QFileInfo gives as 0 when the file is missing.
    if (!disk.isValid() || disk.bytesAvailable() >= needed)
        return {};
    return QStringLiteral(" (spazio insufficiente sul disco della cartella \"%1\": %2 byte liberi, il database ne "
                          "occupa %3)")
        .arg(folder)
        .arg(disk.bytesAvailable())
        .arg(needed);
}

} // namespace

QString CompanyBackup::accessFile(const CompanyRow& company, QString* why) const
{
    // Every refusal returns an empty path, which callers take as failure, and puts the reason in
    // *why when a pointer is given.
    const auto refuse = [&](const QString& reason) {
        if (why)
            *why = reason;
        return QString();
    };
    const QString databaseFolder = databaseFolderOf(m_settings);
    // The canonical form makes the prefix test below meaningful; it is empty when the folder does
    // not exist.
    const QString folder = QFileInfo(databaseFolder).canonicalFilePath();
    if (folder.isEmpty())
        return refuse(QStringLiteral("La cartella dei database \"%1\" non esiste: il backup dell'azienda non è eseguito")
                          .arg(databaseFolder));
    // Rows with addPath name the file relative to the database folder; other rows give a path used
    // as it stands.
    const QString named = company.addPath ? platform::paths::resolve(databaseFolder, company.database)
                                          : platform::paths::toNative(company.database);
    // Links and ".." resolved: only what really lies below the database folder.
    const QString file = QFileInfo(named).canonicalFilePath();
    // An empty canonical path means the target is missing; a link whose target is missing gets the
    // generic refusal rather than "does not exist".
    if (file.isEmpty() && !QFileInfo(named).isSymLink())
        return refuse(QStringLiteral("Il file del database \"%1\" non esiste: il backup dell'azienda non è eseguito")
                          .arg(named));
    // The "/" added to the folder keeps a sibling such as "database2/x" from passing as a file
    // inside "database".
    if (file.isEmpty() || !QFileInfo(file).isFile() || !file.startsWith(folder + u'/'))
        return refuse(kRefusedName);
    struct stat st {};
    if (::stat(QFile::encodeName(file).constData(), &st) != 0)
        return refuse(kRefusedName);
    // A file with several hard links could be reached under names outside the folder, so the check
    // above would prove nothing; only files with a single link pass.
    if (st.st_nlink != 1)
        return refuse(QStringLiteral("Il file del database \"%1\" ha altri %2 nomi (collegamenti fisici): potrebbe "
                                     "essere qualunque database dell'installazione, il backup dell'azienda non è eseguito")
                          .arg(file)
                          .arg(st.st_nlink - 1));
    return file;
}

QString CompanyBackup::accessEntry(const QString& file) const
{
    if (file.isEmpty())
        return {};
    // The entry keeps the file's folder below the database folder: two companies
    // of one name in two folders are two entries.
    const QDir databaseFolder(QFileInfo(databaseFolderOf(m_settings)).canonicalFilePath());
    // With the database folder /opt/k/database and the file /opt/k/database/a/ditta.db, the entry
    // is "a/ditta.db.zip"; any part failing isPlainArgument gives no entry.
    const QString relative = databaseFolder.relativeFilePath(file);
    const QStringList parts = relative.split(u'/');
    if (!std::all_of(parts.begin(), parts.end(), isPlainArgument))
        return {};
    return relative + QStringLiteral(".zip");
}

CompanyOutcome CompanyBackup::backupAccess(const CompanyRow& company)
{
    QString why;
    const QString file = accessFile(company, &why);
    if (file.isEmpty())
        return {{}, why};
    const QString entry = accessEntry(file);
    if (entry.isEmpty())
        return {{}, kRefusedName};
    if (m_sources.value(entry) == file)
        return {entry, {}}; // a second row for the same file
    if (QString clash = clashOf(entry, file); !clash.isEmpty())
        return {{}, clash};

    // A copy of one moment, made by SQLite itself while others may write, in a
    // private folder outside the working folder, under the original's name. Only
    // a copy that was made and reads back whole is archived: never the original,
    // which may be anything the row names.
    const QString name = QFileInfo(file).fileName();
    const QString noFolder = QStringLiteral("Impossibile creare la cartella temporanea della copia del database \"%1\"");
    // Without a snapshot folder there is nowhere to put the copy, and the original is not
    // archived.
    if (m_snapshotFolder.isEmpty())
        return {{}, noFolder.arg(name)};
    // QTemporaryDir removes its folder and the snapshot at every return below; only the compressed
    // entry in the working folder stays.
    QTemporaryDir snapshotFolder(snapshotTemplate(m_snapshotFolder));
    if (!snapshotFolder.isValid())
        return {{}, noFolder.arg(name) + roomNote(m_snapshotFolder, file)};
    const QString snapshot = snapshotFolder.filePath(name);
    platform::db::ConnectionInfo info;
    info.engine = platform::db::Engine::Access;
    try {
        info.file = file;
        const platform::db::ConnectionPtr original = platform::db::Connection::open(info);
        original->dialect().snapshotToFile(*original, snapshot);
        original->close();
    } catch (const platform::Error& e) {
        QFile::remove(snapshot);
        // SQLite reports the full disk under the database it read, whose disk
        // had room: the copy is what did not fit.
        const QString cause = e.number() == platform::db::kDiskFull
            ? QStringLiteral("il disco della cartella temporanea è pieno")
            : e.description();
        return {{}, QStringLiteral("Copia del database \"%1\" nella cartella temporanea \"%2\" non riuscita: %3%4")
                        .arg(name, m_snapshotFolder, cause, roomNote(m_snapshotFolder, file))};
    }
    try {
        info.file = snapshot;
        const platform::db::ConnectionPtr copy = platform::db::Connection::open(info);
        // The copy must pass the quick check with exactly "ok"; any other text is the report of
        // what is wrong and becomes the failure.
        const QString check = copy->dialect().quickCheck(*copy);
        copy->close();
        if (check != u"ok")
            return {{}, QStringLiteral("La copia del database \"%1\" non è integra: %2").arg(name, check)};
    } catch (const platform::Error& e) {
        return {{}, e.description()};
    }

    const QString target = platform::paths::join(m_workingFolder, entry);
    // The entry may carry subfolders, so they are created before compressing.
    QDir().mkpath(QFileInfo(target).absolutePath());
    QString report;
    // ComprimiFile returns 0 on success; any other code, together with its report, makes the
    // failure.
    const int result = ComprimiFile(snapshot, target, &report);
    if (result != 0)
        return {{}, QStringLiteral("Compressione del file \"%1\" non riuscita (codice %2): %3")
                        .arg(name)
                        .arg(result)
                        .arg(report)};
    // The entry is recorded only after success, so a later row for the same file tries again after
    // a failure.
    m_sources.insert(entry, file);
    return {entry, {}};
}

namespace {

// Runs mariadb-dump to its end, keeping what it writes on standard error.
platform::process::RunOutcome dumpOutcome(const QStringList& arguments)
{
    // Blocks the caller in a local event loop until finished is emitted, so ProcessRun's signals
    // are delivered meanwhile; user input is excluded while waiting.
    platform::process::ProcessRun run;
    platform::process::RunOutcome outcome;
    QEventLoop loop;
    QObject::connect(&run, &platform::process::ProcessRun::finished, &loop,
                     [&](const platform::process::RunOutcome& ended) {
                         outcome = ended;
                         loop.quit();
                     });
    run.start(QStringLiteral("mariadb-dump"), arguments, -1);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    return outcome;
}

} // namespace

bool CompanyBackup::optionsFileIsPrivate() const
{
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
        | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    // A file counts as private when it is regular and has no group or other permission bits; the
    // owner's bits are not checked, so 0400 passes as well as 0600.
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
    // --single-transaction dumps a consistent view of transactional tables without locking them,
    // and the result file is database.SQL in the working folder, the name entryOf and backupMySql
    // expect.
    arguments << QStringLiteral("--user=") + m_dump.user << QStringLiteral("--single-transaction")
              << QStringLiteral("--result-file=")
            + platform::paths::join(m_workingFolder, database + QStringLiteral(".SQL"))
              << database;
    return arguments;
}

CompanyOutcome CompanyBackup::backupMySql(const CompanyRow& company, const platform::db::ConnectionInfo& server)
{
    // Both the database and any host are checked because both become mariadb-dump arguments.
    if (!isPlainArgument(company.database) || (!server.server.isEmpty() && !isPlainArgument(server.server)))
        return {{}, kRefusedName};
    // When an options file is set, a missing one or one open to group or others refuses the backup
    // before anything runs.
    if (!m_dump.optionsFile.isEmpty() && !optionsFileIsPrivate())
        return {{}, QStringLiteral("Il file delle opzioni di MariaDB \"%1\" deve esistere ed essere leggibile solo "
                                   "dal suo proprietario (0600)")
                        .arg(m_dump.optionsFile)};
    const QString entry = company.database + QStringLiteral(".SQL");
    const QString source = mariaDbSourceOf(server.server, server.port, company.database);
    if (m_sources.value(entry) == source)
        return {entry, {}};
    if (QString clash = clashOf(entry, source); !clash.isEmpty())
        return {{}, clash};

    const QString result = platform::paths::join(m_workingFolder, entry);
    const platform::process::RunOutcome outcome =
        dumpOutcome(dumpArguments(server.server, server.port, company.database));
    if (!outcome.succeeded()) {
        QFile::remove(result); // a partial dump is no backup
        // With FileNotFound the run's own description is the whole failure, with no exit code and
        // no standard error.
        if (outcome.errorNumber == platform::Error::FileNotFound)
            return {{}, outcome.description};
        QString failure = QStringLiteral("Salvataggio del database \"%1\" non riuscito: mariadb-dump è terminato con il "
                                         "codice %2")
                              .arg(company.database)
                              .arg(outcome.errorNumber == 0 ? outcome.exitCode : -1);
        // Its own words, one line, in the log rather than raw on the program's output.
        const QString said = platform::text::oneLine(QString::fromLocal8Bit(outcome.errors)).simplified();
        if (!said.isEmpty())
            failure += QStringLiteral(": ") + said;
        return {{}, failure};
    }
    m_sources.insert(entry, source);
    return {entry, {}};
}

QString sqlServerBackupStatement(const QString& database, const QString& pathSQL)
{
    // Only letters, digits and underscore are accepted, so the name can go into the statement
    // unquoted; any other name gives an empty statement, which callers take as refused.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_]+$"));
    if (!plain.match(database).hasMatch())
        return {};
    QString disk = pathSQL + database + QStringLiteral(".bak");
    // Single quotes are doubled for the T-SQL string literal: pathSQL "D:\O'Neil\" with database
    // Ditta1 gives TO DISK = 'D:\O''Neil\Ditta1.bak'. WITH INIT overwrites any backup sets already
    // in the file.
    disk.replace(u'\'', QStringLiteral("''"));
    return QStringLiteral("BACKUP DATABASE ") + database + QStringLiteral(" TO DISK = '") + disk + u'\''
        + QStringLiteral(" WITH NOSKIP,INIT ");
}

CompanyOutcome CompanyBackup::backupSqlServer(const CompanyRow& company)
{
    if (m_settings.pathSQL.isEmpty())
        return {{}, QStringLiteral("Impossibile eseguire il backup, cartella SQL non impostata")};
    const QString statement = sqlServerBackupStatement(company.database, m_settings.pathSQL);
    if (statement.isEmpty())
        return {{}, kRefusedName};
    const QString entry = company.database + QStringLiteral(".bak");
    // The connection prefix plus the database name identifies the source, so one name on two
    // servers clashes.
    const QString source = company.connessione + company.database;
    if (m_sources.value(entry) == source)
        return {entry, {}};
    if (QString clash = clashOf(entry, source); !clash.isEmpty())
        return {{}, clash};

    platform::db::ConnectionPtr server;
    try {
        // The connection goes to the server's master database, with "master" placed between the
        // two halves of the row's connection text.
        server = platform::db::Connection::open(company.connessione + QStringLiteral("master") + company.connessione2);
    } catch (const platform::Error& e) {
        return {{}, e.description()};
    }
    const QString written = platform::paths::toNative(m_settings.pathSQL + company.database + QStringLiteral(".bak"));
    // A file left in pathSQL earlier is removed first, so the file moved below can only be this
    // statement's output.
    QFile::remove(written);
    QString failure;
    try {
        server->executeNative(statement);
    } catch (const platform::Error& e) {
        failure = e.description();
    }
    // The file is moved all the same: the server may have written it.
    const QString target = platform::paths::join(m_workingFolder, entry);
    // When rename fails, a copy is tried, and the file in pathSQL is removed only after a
    // successful copy; if both fail, the check below reports the missing file.
    if (!QFile::rename(written, target) && QFile::copy(written, target))
        QFile::remove(written);
    server->close();
    // A statement that raised no error but left no file in the working folder is still a failure.
    if (failure.isEmpty() && !QFileInfo(target).isFile())
        failure = QStringLiteral("Il file \"%1\" del backup di SQL Server non è arrivato nella cartella del backup")
                      .arg(written);
    if (!failure.isEmpty())
        return {{}, failure};
    m_sources.insert(entry, source);
    return {entry, {}};
}

} // namespace torbackup
