#include "tools/backup/BackupRun.h"

#include "tools/backup/ArchiveStamp.h"
#include "tools/backup/CompanyBackup.h"
#include "tools/backup/CompanyRow.h"
#include "tools/backup/Retention.h"
#include "tools/backup/RunLock.h"
#include "tools/backup/Snapshots.h"
#include "tools/backup/WorkingFolder.h"

#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/errors/Error.h"
#include "platform/paths/DataAccess.h"
#include "platform/paths/Paths.h"
#include "platform/systemdb/UpdateRunLock.h"
#include "updater/zip/ZipDll.h"
#include "updater/zip/ccZip.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace torbackup {

namespace {

QString dateName(const QDate& date) { return date.toString(QStringLiteral("yyyy-MM-dd")); }

// The files an archive holds, without its folder entries.
QStringList entriesOf(const QString& archive)
{
    updater::ccZip zip;
    zip.Init(archive);
    QStringList held;
    for (const QString& name : zip.Col()) {
        if (!name.endsWith(u'/'))
            held << name;
    }
    return held;
}

// The entries of an archive that a new one with these entries would lose.
QStringList lostBy(const QString& archive, const QStringList& entries)
{
    QStringList lost;
    for (const QString& name : entriesOf(archive)) {
        if (!entries.contains(name))
            lost << u'"' + name + u'"';
    }
    return lost;
}

// A zip archive without entries: its end record alone, with the comment.
QByteArray emptyArchive(const QString& comment)
{
    const QByteArray text = comment.toLatin1();
    return QByteArray("PK\x05\x06", 4) + QByteArray(16, '\0') + char(text.size() & 0xff) + char(text.size() >> 8) + text;
}

// Makes a file's (or a folder's) content last through a power cut.
bool syncFile(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

// What the run creates (snapshots, dumps, the zips of the working folder) is
// private from the moment it exists; what stays gets the installation's rule.
class PrivateFiles {
public:
    PrivateFiles() : m_old(::umask(077)) {}
    ~PrivateFiles() { ::umask(m_old); }
    PrivateFiles(const PrivateFiles&) = delete;
    PrivateFiles& operator=(const PrivateFiles&) = delete;

private:
    mode_t m_old;
};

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

bool BackupRun::dayIsDone(const QDate& date) const
{
    const QString archive = archiveOf(date);
    if (!isOwnFile(archive))
        return false;
    if (!madeOnItsDay(date))
        return false;
    const QStringList held = entriesOf(archive);
    if (held.isEmpty()) {
        // Only the program's archive without entries, of a day without companies.
        QFile file(archive);
        if (!file.open(QIODevice::ReadOnly) || file.readAll() != emptyArchive(stampOf(archive)->text()))
            return false;
    }
    if (date != m_clock().date())
        return true;
    const std::optional<QStringList> expected = expectedEntries();
    if (!expected)
        return true; // what was whole stays so: the run would not do better
    return std::all_of(expected->begin(), expected->end(), [&](const QString& entry) { return held.contains(entry); });
}

bool BackupRun::madeOnItsDay(const QDate& date) const
{
    const std::optional<ArchiveStamp> stamp = stampOf(archiveOf(date));
    if (!stamp)
        return false;
    // Yesterday's archive is made today, before oraInizio.
    const QDate made = stamp->made.date();
    return (made == date || made == date.addDays(1)) && stamp->made <= m_clock()
        && !anEarlierDayCameLater(backupFolder(), dateName(date), *stamp);
}

std::optional<QDate> BackupRun::dueDate() const
{
    const QDateTime now = m_clock();
    const QDate today = now.date();
    if (dayIsDone(today))
        return std::nullopt;
    if (now.time().hour() >= wholeNumber(m_settings.oraInizio))
        return today;
    const QDate yesterday = today.addDays(-1);
    if (!dayIsDone(yesterday))
        return yesterday;
    return std::nullopt;
}

bool BackupRun::fail(const QString& reason)
{
    m_log.error(reason);
    m_failure = reason;
    return false;
}

bool BackupRun::start()
{
    const PrivateFiles privateFiles;
    // Two runs at once overwrote each other's archive and working folder.
    makeDataFolder(backupFolder(), m_settings.pathKestra);
    const RunLock lock(backupFolder());
    switch (lock.state()) {
    case RunLock::Busy: return reportBusy(lock);
    case RunLock::Foreign:
        // Anybody may leave it in a shared folder: not a run of this program.
        return fail(QStringLiteral("Il file di blocco \"%1\" non è del programma (è di un altro utente, è un "
                                   "collegamento o ha altri nomi): nessun backup finché resta")
                        .arg(lock.fileName()));
    case RunLock::Unavailable:
        // A missing backup folder is told by the run itself.
        if (EsisteCartella(backupFolder()))
            return fail(QStringLiteral("Impossibile creare o aprire il file di blocco \"%1\": nessun backup")
                            .arg(lock.fileName()));
        break;
    case RunLock::Held: removeLeftoverCopies(); break;
    }
    if (const auto date = dueDate())
        return EseguiBackupConLog(*date);
    return true;
}

// A run that hangs (a table locked on the server, a stopped process) would hide
// every later day: each start says so, and once past any backup's length fails.
bool BackupRun::reportBusy(const RunLock& lock)
{
    if (!lock.heldSince().isValid())
        return fail(QStringLiteral("Il file di blocco \"%1\" è tenuto da un processo che non si può riconoscere: "
                                   "nessun backup finché resta")
                        .arg(lock.fileName()));
    const QString since = lock.heldSince().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    if (lock.heldSince().secsTo(m_clock()) > kLongestRunHours * 3600)
        return fail(QStringLiteral("Un altro backup tiene il file di blocco \"%1\" (processo %2, in corso dal %3) da "
                                   "più di %4 ore: è bloccato, nessun backup finché non termina")
                        .arg(lock.fileName())
                        .arg(lock.holder())
                        .arg(since)
                        .arg(kLongestRunHours));
    m_log.tell(QStringLiteral("Un altro backup tiene il file di blocco \"%1\" (processo %2, in corso dal %3): questo "
                              "avvio termina senza fare nulla")
                   .arg(lock.fileName())
                   .arg(lock.holder())
                   .arg(since));
    return true;
}

bool BackupRun::EseguiBackupConLog(const QDate& date)
{
    m_log.ScriviLog(QStringLiteral(" Avvio Backup"));
    reportInterruptedUpdate();
    const QString day = date.toString(QStringLiteral("dd/MM/yyyy"));
    if (EseguiBackup(date)) {
        m_log.ScriviLog(QStringLiteral(" Fine Backup"));
        return true;
    }
    if (const QString partial = partialArchiveOf(archiveOf(date)); EsisteFile(partial))
        return fail(QStringLiteral("Backup del %1 NON completato: le aziende copiate sono nell'archivio parziale "
                                   "\"%2\", sarà rifatto al prossimo avvio")
                        .arg(day, QFileInfo(partial).fileName()));
    return fail(QStringLiteral("Backup del %1 NON completato: nessun archivio scritto, sarà rifatto al prossimo avvio")
                    .arg(day));
}

void BackupRun::removeLeftoverCopies() const
{
    // A run killed while it copied a company left the copy: personal data that
    // nobody would remove.
    const QString snapshots = snapshotFolderOf(backupFolder());
    for (const QString& name : removeLeftoverSnapshots(snapshots))
        m_log.error(QStringLiteral("Impossibile eliminare la copia temporanea \"%1\" lasciata da un backup interrotto")
                        .arg(platform::paths::join(snapshots, name)));
    // Its working folder; only one it can tell as its own: a folder named like a
    // day may be anybody's.
    for (const QString& workingFolder : WorkingFolder::leftoversIn(backupFolder()))
        removeWorkingFolder(workingFolder);
}

void BackupRun::retain(const QDate& made) const
{
    const RetentionOutcome outcome = applyRetention(backupFolder(), m_settings.numBackup, m_clock().date(), made);
    for (const QString& name : outcome.future)
        m_log.error(QStringLiteral("Il file \"%1\" porta una data successiva a oggi: non conta fra i backup tenuti e "
                                   "non è eliminato")
                        .arg(name));
    for (const QString& name : outcome.failed)
        m_log.error(QStringLiteral("Impossibile eliminare il backup \"%1\"").arg(name));
}

QList<CompanyRow> BackupRun::companies() const
{
    platform::db::ConnectionInfo suite;
    suite.engine = platform::db::Engine::Access;
    suite.file = platform::paths::resolve(platform::paths::toNative(m_settings.pathKestra),
                                          QStringLiteral("Parametri/Brixola.mdb"));
    const platform::db::RecordsetPtr rows =
        platform::db::Connection::open(suite)->openRecordset(QStringLiteral("SELECT * FROM Aziende"));
    const auto flag = [&](const char* column) { return rows->value(QLatin1String(column)).toBool(); };
    QList<CompanyRow> list;
    for (rows->moveFirst(); !rows->eof(); rows->moveNext()) {
        CompanyRow row;
        row.nomeEsteso = rows->text(QStringLiteral("NomeEsteso"));
        row.database = rows->text(QStringLiteral("Database"));
        row.connessione = rows->text(QStringLiteral("connessione"));
        row.connessione2 = rows->text(QStringLiteral("connessione2"));
        row.addPath = flag("AddPath");
        row.simulated = flag("Master") && flag("Simulazione") && flag("Demo");
        list << row;
    }
    return list;
}

std::optional<QStringList> BackupRun::expectedEntries() const
{
    QList<CompanyRow> rows;
    try {
        rows = companies();
    } catch (const platform::Error&) {
        return std::nullopt;
    }
    const CompanyBackup backup(m_settings, m_dump, m_log, {});
    QStringList entries;
    for (const CompanyRow& row : rows) {
        const std::optional<QString> entry = backup.entryOf(row);
        if (!entry)
            return std::nullopt;
        if (!entry->isEmpty())
            entries << *entry;
    }
    return entries;
}

// Nobody watches this program: the hall learns of a half-done update from the log.
// The databases are backed up all the same.
void BackupRun::reportInterruptedUpdate() const
{
    try {
        const QString notice = platform::systemdb::interruptedUpdateNotice(platform::paths::toNative(m_settings.pathKestra));
        if (!notice.isEmpty())
            m_log.error(notice);
    } catch (const platform::Error& e) {
        m_log.error(QStringLiteral("Impossibile verificare lo stato dell'aggiornamento del programma: ") + e.description());
    }
}

bool BackupRun::EseguiBackup(const QDate& date)
{
    const QString folder = backupFolder();
    if (QString why; !makeDataFolder(folder, m_settings.pathKestra, &why)) {
        m_log.tell(QStringLiteral("ERRORE, IMPOSSIBILE TROVARE LA CARTELLA RISERVATA AL BACKUP \"%1\": %2").arg(folder, why));
        return false;
    }
    const platform::paths::DataAccess access = platform::paths::dataAccessOf(platform::paths::toNative(m_settings.pathKestra));
    removeUnfinishedArchives();

    // In a shared folder anybody may leave a file of the day's name, which the
    // program must not take for its backup, nor write over.
    const QString archive = archiveOf(date);
    struct stat st {};
    if (::lstat(QFile::encodeName(archive).constData(), &st) == 0) {
        if (!isOwnFile(archive)) {
            m_log.error(QStringLiteral("Il file \"%1\" non è un archivio del programma (è di un altro utente, è un "
                                       "collegamento o ha altri nomi): il backup del giorno non può essere scritto")
                            .arg(archive));
            return false;
        }
        // Another installation may name this backup folder too: its archive is
        // not this one's to replace.
        if (const std::optional<QStringList> expected = expectedEntries(); expected && refusesReplacing(archive, *expected))
            return false;
        if (stampOf(archive) && !madeOnItsDay(date))
            m_log.error(QStringLiteral("L'archivio \"%1\" non è stato fatto il giorno di cui porta il nome (l'orologio "
                                       "è stato spostato indietro?): viene rifatto")
                            .arg(QFileInfo(archive).fileName()));
        else
            m_log.error(QStringLiteral("L'archivio \"%1\" non è un backup completo del giorno: viene rifatto")
                            .arg(QFileInfo(archive).fileName()));
    }

    const WorkingFolder working(folder);
    if (!working.isValid()) {
        m_log.error(QStringLiteral("Impossibile creare la cartella di lavoro del backup nella cartella \"%1\": %2")
                        .arg(folder, working.error()));
        return false;
    }
    const QString workingFolder = working.path();

    QList<CompanyRow> rows;
    try {
        rows = companies();
    } catch (const platform::Error& e) {
        // Nothing was backed up: a later start tries again.
        m_log.error(e.description());
        removeWorkingFolder(workingFolder);
        return false;
    }

    QStringList entries;
    QStringList failed;
    CompanyBackup backup(m_settings, m_dump, m_log, working.dataFolder(), snapshotFolderOf(folder));
    for (const CompanyRow& row : rows) {
        m_log.ScriviLog(QStringLiteral(" Inizio backup \"") + row.nomeEsteso + u'"');
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        const CompanyOutcome outcome = backup.backup(row);
        if (!outcome.failure.isEmpty())
            failed << u'"' + row.nomeEsteso + u'"';
        else if (!outcome.entry.isEmpty() && !entries.contains(outcome.entry))
            entries << outcome.entry;
        m_log.ScriviLog(QStringLiteral(" Fine backup \"") + row.nomeEsteso + u'"');
    }

    // A day that misses a company is no backup of that day: no archive, so the
    // next start tries again, and retention keeps the older whole archives. What
    // was copied is kept apart until then.
    bool whole = failed.isEmpty();
    if (!whole) {
        m_log.error(QStringLiteral("Backup non riuscito per le aziende %1").arg(failed.join(QStringLiteral(", "))));
        keepCopiedCompanies(working.dataFolder(), date, entries, access);
    } else {
        whole = !refusesReplacing(archive, entries) && writeArchive(working.dataFolder(), archive, entries, access);
    }
    removeWorkingFolder(workingFolder);
    retain(date);
    return whole;
}

void BackupRun::keepCopiedCompanies(const QString& workingFolder, const QDate& date, const QStringList& entries,
                                    const platform::paths::DataAccess& access) const
{
    if (entries.isEmpty())
        return;
    const QString partial = partialArchiveOf(archiveOf(date));
    const QStringList lost = EsisteFile(partial) ? lostBy(partial, entries) : QStringList();
    if (!lost.isEmpty()) {
        m_log.error(QStringLiteral("L'archivio parziale \"%1\" resta com'è: quello nuovo non avrebbe %2")
                        .arg(QFileInfo(partial).fileName(), lost.join(QStringLiteral(", "))));
        return;
    }
    writeArchive(workingFolder, partial, entries, access);
}

bool BackupRun::refusesReplacing(const QString& archive, const QStringList& entries) const
{
    if (!isOwnFile(archive))
        return false;
    const QStringList lost = lostBy(archive, entries);
    if (lost.isEmpty())
        return false;
    m_log.error(QStringLiteral("L'archivio \"%1\" contiene %2, che questa installazione non ha (un'altra installazione "
                               "usa la stessa cartella di backup?): non viene sostituito, il backup del giorno non può "
                               "essere scritto")
                    .arg(QFileInfo(archive).fileName(), lost.join(QStringLiteral(", "))));
    return true;
}

QString BackupRun::partialOf(const QString& archive) { return archive + QStringLiteral(".part"); }

void BackupRun::removeUnfinishedArchives() const
{
    static const QRegularExpression partial(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}(-parziale)?\\.zip\\.part$"));
    const QDir folder(backupFolder());
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (!partial.match(name).hasMatch())
            continue;
        if (QFile::remove(folder.filePath(name)))
            m_log.error(QStringLiteral("Eliminato l'archivio incompleto \"%1\" di un backup interrotto: il backup "
                                       "di quel giorno viene rifatto")
                            .arg(name));
        else
            m_log.error(QStringLiteral("Impossibile eliminare l'archivio incompleto \"%1\"").arg(name));
    }
}

bool BackupRun::writeArchive(const QString& workingFolder, const QString& archive, QStringList entries,
                             const platform::paths::DataAccess& access) const
{
    // Written under a temporary name and given its own name only once it is
    // whole and holds exactly the entries: an archive named for a day is
    // always a complete backup, and a stopped run leaves none.
    const QString partial = partialOf(archive);
    QFile::remove(partial);
    const QString stamp = ArchiveStamp{m_clock(), nextSequence(backupFolder())}.text();
    QString report;
    int result = 0;
    if (entries.isEmpty()) {
        // No company to back up: an archive without entries.
        QFile empty(partial);
        const QByteArray bytes = emptyArchive(stamp);
        if (!empty.open(QIODevice::WriteOnly) || empty.write(bytes) != bytes.size() || !empty.flush()) {
            result = updater::ZipDll::ZE_WRITE;
            report = QStringLiteral("%1: %2").arg(partial, empty.errorString());
        }
    } else {
        // Entries named from the working folder: a company's folder below the
        // database folder stays in its entry's name.
        updater::ccZip zip;
        zip.Init(partial);
        zip.setLevel(6);
        zip.setComm(stamp);
        zip.setRootDir(workingFolder);
        result = zip.AddFile(workingFolder, true, false);
        report = zip.GetZipInfo();
    }
    if (result == 0) {
        updater::ccZip zip;
        zip.Init(partial);
        result = zip.Test();
        report = zip.GetZipInfo();
        QStringList held = entriesOf(partial);
        held.sort();
        entries.sort();
        if (result == 0 && held != entries) {
            result = updater::ZipDll::PK_ERR;
            report = QStringLiteral("le voci sono %1 invece di %2")
                         .arg(held.join(QStringLiteral(", ")), entries.join(QStringLiteral(", ")));
        }
    }
    if (result == 0) {
        platform::paths::protectData(partial, access);
        if (!syncFile(partial)
            || ::rename(QFile::encodeName(partial).constData(), QFile::encodeName(archive).constData()) != 0) {
            report = QString::fromLocal8Bit(::strerror(errno));
            result = updater::ZipDll::ZE_WRITE;
        } else {
            syncFile(backupFolder());
        }
    }
    if (result != 0) {
        QFile::remove(partial);
        m_log.error(QStringLiteral("Creazione dell'archivio \"%1\" non riuscita (codice %2): %3")
                        .arg(archive)
                        .arg(result)
                        .arg(report));
        return false;
    }
    return true;
}

void BackupRun::removeWorkingFolder(const QString& workingFolder) const
{
    const QStringList left = WorkingFolder::remove(workingFolder);
    if (left.isEmpty())
        return;
    if (left == QStringList{workingFolder})
        m_log.error(QStringLiteral("Impossibile eliminare la cartella \"%1\"").arg(workingFolder));
    else
        m_log.error(QStringLiteral("La cartella \"%1\" resta: contiene file che il backup non ha scritto (%2)")
                        .arg(workingFolder, left.join(QStringLiteral(", "))));
}

} // namespace torbackup
