/*
 * An exclusive flock on a second file beside the system database marks a running update. Because
 * it is a different file from SystemLock's, the two locks never block each other. hold keeps the
 * descriptor for as long as the returned object lives, and isHeld probes by taking and releasing
 * the same lock. interruptedUpdateNotice combines that probe with the run row in Tidewell to tell
 * a stopped update from one still running.
 */
#include "platform/systemdb/UpdateRunLock.h"

#include "platform/db/Recordset.h"
#include "platform/errors/Error.h"
#include "platform/systemdb/LockFile.h"
#include "platform/systemdb/SystemConnection.h"
#include "platform/systemdb/SystemLock.h"

#include <QDate>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace platform::systemdb {

namespace {

QString lockFileOf(const QString& programFolder)
{
    return systemDatabaseFile(programFolder) + QStringLiteral(".update.lock");
}

// The descriptor with the lock taken; -1 when another process holds it.
int tryHold(const QString& lockFile)
{
    const int descriptor = lockfile::open(lockFile);
    if (lockfile::tryLock(descriptor, LOCK_EX, lockFile))
        return descriptor;
    ::close(descriptor);
    return -1;
}

} // namespace

std::unique_ptr<UpdateRunLock> UpdateRunLock::hold(const QString& programFolder)
{
    const QString lockFile = lockFileOf(programFolder);
    const int descriptor = tryHold(lockFile);
    if (descriptor < 0)
        throw Error(kInUse, QStringLiteral("Impossibile utilizzare '%1'; file già in uso.").arg(lockFile));
    return std::unique_ptr<UpdateRunLock>(new UpdateRunLock(descriptor));
}

// The probe holds the lock itself for a moment, so a hold() in another process at that very
// instant fails with kInUse.
bool UpdateRunLock::isHeld(const QString& programFolder)
{
    const int descriptor = tryHold(lockFileOf(programFolder));
    if (descriptor < 0)
        return true;
    ::close(descriptor);
    return false;
}

UpdateRunLock::~UpdateRunLock()
{
    ::close(m_descriptor);
}

QString interruptedUpdateMessage(const QString& day, const QString& time, const QString& step)
{
    const QChar cr(u'\r');
    // A bare carriage return separates the two sentences; a non-empty step adds " (step)" before
    // the full stop.
    return QStringLiteral("Attenzione!! L'aggiornamento del programma lanciato in data %1 alle ore %2 si è interrotto "
                          "prima della fine")
               .arg(day, time)
        + (step.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(step)) + QLatin1Char('.') + cr
        + QStringLiteral("Alcuni file possono essere ancora quelli della versione precedente: eseguire di nuovo "
                         "l'aggiornamento.");
}

QString interruptedUpdateNotice(const QString& programFolder)
{
    const platform::db::ConnectionPtr system = openSystemConnection(programFolder);
    const platform::db::RecordsetPtr run = system->openRecordset(QStringLiteral("select * from Tidewell"));
    // The probe only runs when the row exists. A row whose lock is held is an update in progress,
    // so only a row with no holder gives the message.
    if (run->isEmpty() || UpdateRunLock::isHeld(programFolder))
        return {};
    run->moveFirst();
    // idData prints as dd/MM/yyyy, so 5 March 2024 becomes 05/03/2024; an empty descrizione leaves
    // out the bracketed step.
    return interruptedUpdateMessage(run->value(QStringLiteral("idData")).toDate().toString(QStringLiteral("dd/MM/yyyy")),
                                    run->text(QStringLiteral("Orario")), run->text(QStringLiteral("descrizione")));
}

} // namespace platform::systemdb
