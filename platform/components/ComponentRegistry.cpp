/*
 * Maps ProgIDs to component libraries in bin/ through a text registry file, and creates, registers
 * and reads the version of components from those libraries. readEntries parses the file into Entry
 * values and writeEntries rewrites it whole. libraryFor and create reread the file on every call,
 * while add and remove reread it under RegistryLock so that two processes do not lose each other's
 * lines. Every library goes through loadLibrary, whose process-wide cache keeps each QLibrary
 * loaded until exit, so a create, a registration and a version query of one file share one handle.
 * registerLibrary runs a library's entry on its own thread with a time limit and collects the
 * reason noted through takeRegistrationFailure.
 */
#include "platform/components/ComponentRegistry.h"

#include "platform/components/ComponentExport.h"
#include "platform/components/RegistrationFailure.h"
#include "platform/errors/Error.h"
#include "platform/paths/Paths.h"
#include "platform/paths/WholeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>
#include <QLockFile>
#include <QLoggingCategory>
#include <QStringDecoder>

#include <algorithm>
#include <condition_variable>
#include <dlfcn.h>
#include <map>
#include <mutex>
#include <thread>

// Warnings from reportUnusable and from registrations that run out of time are logged under this
// category.
Q_LOGGING_CATEGORY(lcComponents, "brixola.components")

namespace platform::components {

namespace {

// Resolved against the bin folder by registryFile(), so each ComponentRegistry reads the registry
// of its own folder.
const QString kRegistryFileName = QStringLiteral("Componenti.reg");

// One parsed "ProgID=library" line. progId keeps the spelling found in the file; lookups compare
// it without regard to case.
struct Entry {
    QString progId;
    QString library; // as written: relative to bin/
};

// The registry file's lines. A missing file is an empty registry; a file that
// cannot be read or is not made of "ProgID=library" lines throws RegistryFileError.
QList<Entry> readEntries(const QString& file)
{
    QList<Entry> entries;
    QFile f(file);
    // A missing file yields an empty list, so libraryFor returns empty, remove returns at once and
    // add starts a new file.
    if (!f.exists())
        return entries;
    if (!f.open(QIODevice::ReadOnly))
        throw Error(RegistryFileError, QStringLiteral("Il registro dei componenti \"%1\" non si può leggere: %2")
                                           .arg(file, f.errorString()));
    const QByteArray bytes = f.readAll();
    // The whole file is decoded as UTF-8. A NUL byte also counts as damage, even though NUL is
    // valid UTF-8.
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder(bytes);
    if (decoder.hasError() || bytes.contains('\0'))
        throw Error(RegistryFileError,
                    QStringLiteral("Il registro dei componenti \"%1\" è danneggiato (non è un file di testo).").arg(file));
    // trimmed() below also strips a trailing '\r', so a file with CRLF line ends parses the same.
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString line = lines.at(i).trimmed();
        // Blank lines and '#' lines are skipped and never reach an Entry, so a rewrite by add or
        // remove drops them.
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        // The split is at the first '=', and spaces around it are trimmed: "TorClienti.Configura =
        // TorClienti.so" gives progId "TorClienti.Configura" and library "TorClienti.so". A line
        // with no '=' leaves both empty and is rejected below.
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        const QString progId = equals < 0 ? QString() : line.left(equals).trimmed();
        const QString library = equals < 0 ? QString() : line.mid(equals + 1).trimmed();
        // The reported line number is 1-based and the quoted line is cut to 80 characters. The
        // first bad line aborts the whole read.
        if (progId.isEmpty() || library.isEmpty() || progId.contains(QLatin1Char(' ')))
            throw Error(RegistryFileError,
                        QStringLiteral("Il registro dei componenti \"%1\" è danneggiato alla riga %2: \"%3\"")
                            .arg(file)
                            .arg(i + 1)
                            .arg(line.left(80)));
        // Entries keep file order, and lines that repeat a ProgID are all kept.
        entries.append({progId, library});
    }
    return entries;
}

// Rebuilds the file from the entries alone, one "progId=library\n" line each in UTF-8. An empty
// list writes an empty file. The reason writeWholeFile gives is put into the thrown message.
void writeEntries(const QString& file, const QList<Entry>& entries)
{
    QByteArray text;
    for (const Entry& entry : entries)
        text += (entry.progId + QLatin1Char('=') + entry.library + QLatin1Char('\n')).toUtf8();
    QString why;
    if (!paths::writeWholeFile(file, text, &why))
        throw Error(RegistryFileError,
                    QStringLiteral("Il registro dei componenti \"%1\" non si può scrivere: %2").arg(file, why));
}

// Two registrations at once (two processes) must not lose each other's lines.
class RegistryLock {
public:
    // The lock file sits next to the registry as "Componenti.reg.lock". tryLock waits up to 10000
    // ms, and the lock is held until this object is destroyed, which QLockFile's destructor
    // handles.
    explicit RegistryLock(const QString& file) : m_lock(file + QStringLiteral(".lock"))
    {
        if (!m_lock.tryLock(10000) && m_lock.error() == QLockFile::LockFailedError)
            throw Error(RegistryFileError,
                        QStringLiteral("Il registro dei componenti \"%1\" è in uso da un altro programma.").arg(file));
    }

private:
    QLockFile m_lock;
};

// Every create() failure goes through this prefix, so its description always names the ProgID
// asked for.
QString describe(const QString& progId, const QString& why)
{
    return QStringLiteral("Impossibile creare l'oggetto \"%1\": %2").arg(progId, why);
}

// Libraries stay loaded for the whole process: their objects (and, after a
// registration that ran out of time, their threads) may still be alive.
QLibrary* loadLibrary(const QString& file, QString* why)
{
    // The mutex and map are shared by every caller in the process, including registration worker
    // threads and a preload on another thread.
    static std::mutex mutex;
    static std::map<QString, QLibrary*> loaded;
    // The absolute path is the key, so a relative and an absolute spelling of one file share a
    // single QLibrary.
    const QString key = QFileInfo(file).absoluteFilePath();
    std::lock_guard lock(mutex);
    const auto found = loaded.find(key);
    if (found != loaded.end())
        return found->second;
    auto* library = new QLibrary(key);
    if (!library->load()) {
        if (why)
            *why = library->errorString();
        // A library that failed to load is not cached, so a later call tries again and reports the
        // loader's reason afresh.
        delete library;
        return nullptr;
    }
    loaded.emplace(key, library);
    return library;
}

QString missingEntry(const char* entry)
{
    return QStringLiteral("la libreria non esporta %1").arg(QLatin1String(entry));
}

// A library a registration or a version check cannot use: the reason goes to
// the log and to the caller.
void reportUnusable(const QString& file, const QString& why, QString* reason)
{
    // noquote() keeps the path and reason from being wrapped in quotes in the log.
    qCWarning(lcComponents).noquote() << "library" << file << "cannot be used:" << why;
    if (reason)
        *reason = why;
}

// Whether every line of these ProgIDs already names this library, written as
// a registration would write it.
bool alreadyRegistered(const QList<Entry>& entries, const QStringList& progIds, const QString& library)
{
    for (const QString& progId : progIds) {
        bool found = false;
        for (const Entry& entry : entries) {
            // Lines for other ProgIDs are ignored, and every line that matches regardless of case
            // must agree.
            if (entry.progId.compare(progId, Qt::CaseInsensitive) != 0)
                continue;
            // Any difference in spelling, even the ProgID's case, counts as not registered and
            // forces a rewrite. Example: the file holds "TestAlpha.Configura=TestAlpha.so" and the
            // call asks for "TESTALPHA.Configura"; the compare on the line above matches, this one
            // does not, so the result is false.
            if (entry.progId != progId || entry.library != library)
                return false;
            found = true;
        }
        // A ProgID with no line at all also needs a write. An empty progIds list falls through to
        // true.
        if (!found)
            return false;
    }
    return true;
}

} // namespace

ComponentRegistry::ComponentRegistry(const QString& binFolder) : m_binFolder(binFolder) {}

QString ComponentRegistry::registryFile() const
{
    return paths::resolve(m_binFolder, kRegistryFileName);
}

QString ComponentRegistry::libraryFor(const QString& progId) const
{
    const QString file = registryFile();
    // The file is reread on each lookup, so a registration made by another process is seen at
    // once.
    const QList<Entry> entries = readEntries(file);
    for (const Entry& entry : entries) {
        // The first line that matches regardless of case decides; later duplicates are not looked
        // at.
        if (entry.progId.compare(progId, Qt::CaseInsensitive) != 0)
            continue;
        // Whoever can write the registry must not be able to load code from
        // anywhere else: a library is a file of bin/, named by its name alone.
        if (!paths::isPlainName(entry.library))
            throw Error(RegistryFileError,
                        QStringLiteral("Il registro dei componenti \"%1\" nomina per \"%2\" la libreria \"%3\", che "
                                       "non è un file della cartella bin/: è ammesso solo il nome di un file di bin/.")
                            .arg(file, entry.progId, entry.library.left(200)));
        // The result is absolute: with bin() "/i/bin" and the line
        // "TorClienti.Configura=TorClienti.so", a lookup of "TORCLIENTI.CONFIGURA" returns
        // "/i/bin/TorClienti.so".
        return QFileInfo(paths::resolve(m_binFolder, entry.library)).absoluteFilePath();
    }
    return {};
}

std::unique_ptr<QObject> ComponentRegistry::create(const QString& progId) const
{
    QString library;
    // A registry error (RegistryFileError) is rethrown as CannotCreateObject, keeping its
    // description, so callers of create see one error number.
    try {
        library = libraryFor(progId);
    } catch (const Error& e) {
        throw Error(Error::CannotCreateObject, describe(progId, e.description()));
    }
    if (library.isEmpty())
        throw Error(Error::CannotCreateObject,
                    describe(progId, QStringLiteral("il componente non è registrato in \"%1\".").arg(registryFile())));
    // Checked before loading so that a missing file is reported as "non esiste" rather than in the
    // loader's words.
    if (!QFileInfo::exists(library))
        throw Error(Error::CannotCreateObject,
                    describe(progId, QStringLiteral("la libreria \"%1\" non esiste.").arg(library)));
    QString why;
    QLibrary* loaded = loadLibrary(library, &why);
    if (!loaded)
        throw Error(Error::CannotCreateObject,
                    describe(progId, QStringLiteral("la libreria \"%1\" non si può caricare: %2").arg(library, why)));
    using CreateFunction = QObject* (*)(const char*);
    // The factory symbol is looked up on each create. A library without it is reported as not a
    // component, naming the symbol.
    const auto createFunction = reinterpret_cast<CreateFunction>(loaded->resolve(BRX_ENTRY_CREATE));
    if (!createFunction)
        throw Error(Error::CannotCreateObject,
                    describe(progId, QStringLiteral("la libreria \"%1\" non è un componente (manca %2).")
                                         .arg(library, QStringLiteral(BRX_ENTRY_CREATE))));
    QObject* object = nullptr;
    try {
        // The ProgID goes to the library as UTF-8 in the caller's spelling, not the registry's.
        object = createFunction(progId.toUtf8().constData());
    } catch (const Error& e) {
        throw Error(Error::CannotCreateObject, describe(progId, e.numberAndDescription()));
    } catch (const std::exception& e) {
        throw Error(Error::CannotCreateObject, describe(progId, QString::fromLocal8Bit(e.what())));
    }
    // A null result means the library loaded but does not make this class.
    if (!object)
        throw Error(Error::CannotCreateObject,
                    describe(progId, QStringLiteral("la libreria \"%1\" non fornisce questa classe.").arg(library)));
    return std::unique_ptr<QObject>(object);
}

void ComponentRegistry::add(const QStringList& progIds, const QString& libraryFile)
{
    const QString file = registryFile();
    // The library is made relative to the absolute bin folder. With bin "/i/bin",
    // "/i/bin/TestAlpha.so" gives "TestAlpha.so", while "/i/altrove/E.so" gives "../altrove/E.so"
    // and "/i/bin/sub/E.so" gives "sub/E.so"; the tests expect both of those to be refused.
    const QString absoluteLibrary = QFileInfo(libraryFile).absoluteFilePath();
    const QString relative = QDir(QFileInfo(m_binFolder).absoluteFilePath()).relativeFilePath(absoluteLibrary);
    if (!paths::isPlainName(relative))
        throw Error(RegistryFileError,
                    QStringLiteral("La libreria \"%1\" non è un file della cartella \"%2\": il registro dei "
                                   "componenti nomina solo librerie di bin/.")
                        .arg(absoluteLibrary, m_binFolder));
    // Every ProgID is checked before anything is read or written, so one bad ProgID leaves the
    // file untouched. '=' and ' ' are refused because readEntries would split on the first or
    // reject the second.
    for (const QString& progId : progIds) {
        if (progId.trimmed().isEmpty() || progId.contains(QLatin1Char('=')) || progId.contains(QLatin1Char(' ')))
            throw Error(Error::InvalidProcedureCall, QStringLiteral("ProgID non valido: \"%1\"").arg(progId));
    }
    // Every start registers its controls again: when the file already says
    // exactly this, neither the lock (a synced lock file) nor a rewrite is needed.
    if (alreadyRegistered(readEntries(file), progIds, relative))
        return;

    RegistryLock lock(file);
    // Reread under the lock: another process may have changed the file since the unlocked read.
    QList<Entry> entries = readEntries(file);
    for (const QString& progId : progIds) {
        bool replaced = false;
        // Each line that matches regardless of case takes the caller's spelling and the new
        // library, in place. Example: "Vecchio.Configura=Vecchio.so" plus
        // add({"vecchio.configura"}, ".../Nuovo.so") becomes "vecchio.configura=Nuovo.so". ProgIDs
        // with no line are appended at the end.
        for (Entry& entry : entries) {
            if (entry.progId.compare(progId, Qt::CaseInsensitive) == 0) {
                entry = {progId, relative};
                replaced = true;
            }
        }
        if (!replaced)
            entries.append({progId, relative});
    }
    writeEntries(file, entries);
}

void ComponentRegistry::remove(const QStringList& progIds)
{
    // Matches regardless of case, as libraryFor does.
    const auto named = [&](const Entry& entry) {
        for (const QString& progId : progIds) {
            if (entry.progId.compare(progId, Qt::CaseInsensitive) == 0)
                return true;
        }
        return false;
    };
    const QString file = registryFile();
    // as for a registration: a file that holds none of them needs neither the lock nor a rewrite
    const QList<Entry> present = readEntries(file);
    // Also returns for a missing file, which is then not created.
    if (std::none_of(present.cbegin(), present.cend(), named))
        return;
    RegistryLock lock(file);
    // Reread under the lock. Only a list that actually shrank is written, since another process
    // may already have removed the same lines.
    QList<Entry> entries = readEntries(file);
    const qsizetype before = entries.size();
    entries.removeIf(named);
    if (entries.size() != before)
        writeEntries(file, entries);
}

void ComponentRegistry::preloadLibraries() const
{
    QList<Entry> entries;
    try {
        // Any registry error is dropped here.
        entries = readEntries(registryFile());
    } catch (const Error&) {
        return; // create() reports the garbled file
    }
    QStringList loaded;
    for (const Entry& entry : std::as_const(entries)) {
        if (!paths::isPlainName(entry.library))
            continue; // libraryFor() refuses it, and nothing of it is loaded
        // Each distinct absolute path that is an existing regular file is opened once. The dlopen
        // result is not checked, so a library that will not load is passed over silently.
        const QString file = QFileInfo(paths::resolve(m_binFolder, entry.library)).absoluteFilePath();
        if (loaded.contains(file) || !QFileInfo(file).isFile())
            continue;
        loaded.append(file);
        // The flags QLibrary loads with, so its own load later only counts one
        // more user of the same mapping. Never closed: loadLibrary keeps it too.
        dlopen(QFile::encodeName(file).constData(), RTLD_LAZY | RTLD_LOCAL);
    }
}

// Called by the template create() when qobject_cast finds no such interface. The object just made
// is released by that template's unique_ptr while this exception unwinds.
void ComponentRegistry::throwNoInterface(const QString& progId)
{
    throw Error(Error::CannotCreateObject,
                describe(progId, QStringLiteral("l'oggetto non offre l'interfaccia richiesta.")));
}

RegistrationResult registerLibrary(const QString& libraryFile, bool unregister, int timeoutMs, QString* reason)
{
    QString why;
    // Goes through the same cache as create(), so a library registered in this process stays
    // loaded and reusable.
    QLibrary* library = loadLibrary(libraryFile, &why);
    if (!library) {
        reportUnusable(libraryFile, why, reason);
        return RegistrationResult::CannotLoad;
    }
    // Clears any reason left from an earlier call, so the take after the entry returns sees only
    // what this call noted.
    takeRegistrationFailure();
    using EntryFunction = int (*)();
    const char* entryName = unregister ? BRX_ENTRY_UNREGISTER : BRX_ENTRY_REGISTER;
    const auto entry = reinterpret_cast<EntryFunction>(library->resolve(entryName));
    if (!entry) {
        reportUnusable(libraryFile, missingEntry(entryName), reason);
        return RegistrationResult::NoEntryPoint;
    }

    // Shared through shared_ptr so that a detached worker still writes into live memory after this
    // function has returned.
    struct Outcome {
        std::mutex mutex;
        std::condition_variable finished;
        bool done = false;
        int result = 0;
    };
    auto outcome = std::make_shared<Outcome>();
    std::thread worker;
    try {
        worker = std::thread([outcome, entry] {
            // A throwing entry yields -1, so no exception escapes the thread, where it would end
            // the process.
            int result = -1;
            try {
                result = entry();
            } catch (...) {
                result = -1;
            }
            // done and result are set under the mutex before notifying, so the waiting predicate
            // cannot miss them.
            std::lock_guard lock(outcome->mutex);
            outcome->done = true;
            outcome->result = result;
            outcome->finished.notify_all();
        });
    } catch (const std::system_error&) {
        // A thread that cannot be started is reported as NoEntryPoint, and reason is left
        // unchanged.
        return RegistrationResult::NoEntryPoint;
    }

    std::unique_lock lock(outcome->mutex);
    // A negative timeout waits without limit. Otherwise the predicate guards against spurious
    // wake-ups; with timeoutMs 100 and an entry that runs longer, done is still false when the
    // wait ends.
    if (timeoutMs < 0)
        outcome->finished.wait(lock, [&] { return outcome->done; });
    else
        outcome->finished.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return outcome->done; });
    if (!outcome->done) {
        // The mutex is released before detaching: the worker still has to lock it to record its
        // result.
        lock.unlock();
        // The library stays loaded (loadLibrary never unloads) while the thread runs on.
        worker.detach();
        qCWarning(lcComponents) << "registration of" << libraryFile << "did not finish in" << timeoutMs << "ms";
        return RegistrationResult::TimedOut;
    }
    const int result = outcome->result;
    lock.unlock();
    // Join only once done is true, so the join cannot block on an entry still running.
    worker.join();
    // Taken on success too, so the noted reason does not carry over to the next call.
    const QString failure = takeRegistrationFailure();
    // 0 is success, and reason is left as it was. Any other value is Failed, and reason receives
    // the noted text, which may be empty.
    if (result == 0)
        return RegistrationResult::Done;
    if (reason)
        *reason = failure;
    return RegistrationResult::Failed;
}

bool libraryVersion(const QString& libraryFile, ComponentVersion& version, QString* reason)
{
    QString why;
    QLibrary* library = loadLibrary(libraryFile, &why);
    if (!library) {
        reportUnusable(libraryFile, why, reason);
        return false;
    }
    using VersionFunction = void (*)(int*, int*, int*);
    const auto function = reinterpret_cast<VersionFunction>(library->resolve(BRX_ENTRY_VERSION));
    if (!function) {
        reportUnusable(libraryFile, missingEntry(BRX_ENTRY_VERSION), reason);
        return false;
    }
    // version is written only here, so on a false return it keeps its earlier values.
    function(&version.major, &version.minor, &version.revision);
    return true;
}

} // namespace platform::components
