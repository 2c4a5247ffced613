#include "tools/backup/BackupRun.h"

#include "tools/backup/CompanyBackup.h"
#include "tools/backup/CompanyRow.h"
#include "tools/backup/ComprimiFile.h"
#include "tools/backup/Retention.h"
#include "tools/backup/RunLock.h"

#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/errors/Error.h"
#include "platform/paths/Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace torbackup {

namespace {

QString dateName(const QDate& date) { return date.toString(QStringLiteral("yyyy-MM-dd")); }

} // namespace

BackupRun::BackupRun(BackupSettings settings, DumpSettings dump, Clock clock)
    : m_settings(std::move(settings))
    , m_dump(std::move(dump))
    , m_clock(std::move(clock))
    , m_log(m_settings, m_clock)
{
}

QString BackupRun::backupFolder() const { return platform::paths::toNative(m_settings.pathBackup); }

QString BackupRun::archiveOf(const QDate& date) const
{
    return backupFolder() + dateName(date) + QStringLiteral(".zip");
}

std::optional<QDate> BackupRun::dueDate() const
{
    const QDateTime now = m_clock();
    const QDate today = now.date();
    if (EsisteFile(archiveOf(today)))
        return std::nullopt;
    if (now.time().hour() >= wholeNumber(m_settings.oraInizio))
        return today;
    const QDate yesterday = today.addDays(-1);
    if (!EsisteFile(archiveOf(yesterday)))
        return yesterday;
    return std::nullopt;
}

void BackupRun::start()
{
    // Two runs at once overwrote each other's archive and working folder.
    if (!EsisteCartella(backupFolder()))
        QDir().mkdir(backupFolder());
    const RunLock lock(backupFolder());
    if (lock.state() == RunLock::Busy)
        return;
    if (const auto date = dueDate())
        EseguiBackupConLog(*date);
}

void BackupRun::EseguiBackupConLog(const QDate& date)
{
    m_log.ScriviLog(QStringLiteral(" Avvio Backup"));
    EseguiBackup(date);
    m_log.ScriviLog(QStringLiteral(" Fine Backup"));
}

void BackupRun::EseguiBackup(const QDate& date)
{
    const QString folder = backupFolder();
    if (!EsisteCartella(folder))
        QDir().mkdir(folder);
    if (!EsisteCartella(folder)) {
        m_log.ScriviLog(QStringLiteral(" ERRORE, IMPOSSIBILE TROVARE LA CARTELLA RISERVATA AL BACKUP"));
        return;
    }

    // The placeholder keeps later starts of the day from running meanwhile.
    const QString archive = archiveOf(date);
    if (!QFileInfo::exists(archive)) {
        QFile placeholder(archive);
        if (!placeholder.open(QIODevice::WriteOnly))
            m_log.error(QStringLiteral("Impossibile creare il file \"%1\": %2").arg(archive, placeholder.errorString()));
    }
    // Named after the day the program runs, also for yesterday's backup.
    const QString workingFolder = platform::paths::join(folder, dateName(m_clock().date()));
    if (!EsisteCartella(workingFolder) && !QDir().mkdir(workingFolder))
        m_log.error(QStringLiteral("Impossibile creare la cartella \"%1\"").arg(workingFolder));

    platform::db::RecordsetPtr companies;
    try {
        platform::db::ConnectionInfo suite;
        suite.engine = platform::db::Engine::Access;
        suite.file = platform::paths::resolve(platform::paths::toNative(m_settings.pathKestra),
                                              QStringLiteral("Parametri/Brixola.mdb"));
        companies = platform::db::Connection::open(suite)->openRecordset(QStringLiteral("SELECT * FROM Aziende"));
    } catch (const platform::Error& e) {
        // Nothing was backed up: a later start tries again.
        m_log.error(e.description());
        QFile::remove(archive);
        removeWorkingFolder(workingFolder);
        return;
    }
    if (companies->isEmpty()) {
        // The empty placeholder stays: nothing else to back up today.
        removeWorkingFolder(workingFolder);
        return;
    }

    const CompanyBackup backup(m_settings, m_dump, m_log, workingFolder);
    for (companies->moveFirst(); !companies->eof(); companies->moveNext()) {
        CompanyRow row;
        row.nomeEsteso = companies->text(QStringLiteral("NomeEsteso"));
        row.database = companies->text(QStringLiteral("Database"));
        row.connessione = companies->text(QStringLiteral("connessione"));
        row.connessione2 = companies->text(QStringLiteral("connessione2"));
        row.addPath = companies->value(QStringLiteral("AddPath")).toBool();
        m_log.ScriviLog(QStringLiteral(" Inizio backup \"") + row.nomeEsteso + u'"');
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        backup.backup(engineOf(row.connessione), row);
        m_log.ScriviLog(QStringLiteral(" Fine backup \"") + row.nomeEsteso + u'"');
    }
    companies.reset();

    QFile::remove(archive);
    QString report;
    const int result = ComprimiFile(workingFolder, archive, &report);
    if (result != 0)
        m_log.error(QStringLiteral("Creazione dell'archivio \"%1\" non riuscita (codice %2): %3")
                        .arg(archive)
                        .arg(result)
                        .arg(report));
    removeWorkingFolder(workingFolder);

    for (const QString& name : applyRetention(folder, m_settings.numBackup))
        m_log.error(QStringLiteral("Impossibile eliminare il backup \"%1\"").arg(name));
}

void BackupRun::removeWorkingFolder(const QString& workingFolder) const
{
    // Only a dated folder inside the backup folder, never an empty path or the root.
    static const QRegularExpression dated(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    const QString path = QDir::cleanPath(workingFolder);
    const QFileInfo info(path);
    if (path.isEmpty() || path == u"/" || !dated.match(info.fileName()).hasMatch()
        || QDir::cleanPath(info.absolutePath()) != QDir::cleanPath(QFileInfo(backupFolder()).absoluteFilePath()))
        return;
    if (!QDir(path).removeRecursively())
        m_log.error(QStringLiteral("Impossibile eliminare la cartella \"%1\"").arg(path));
}

} // namespace torbackup
