/*
 * Copies a company's database file to a backup and then compacts the file, keeping the sizes for
 * the closing report. run opens its own connection and copies the file while a transaction holding
 * the write lock is open. The copy goes through a WholeFile that replaces the target only on
 * commit. m_backupMade is set before compaction starts, so a caller can tell whether a backup
 * exists even when compaction throws. megabytesText and compactionReport turn the two sizes into
 * the message shown at the end.
 */
#include "console/src/CompanyCompaction.h"

#include "platform/db/AccessFile.h"
#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "platform/errors/Error.h"
#include "platform/paths/WholeFile.h"

#include <QFile>
#include <QFileInfo>

namespace amministrazione {

namespace {

// The runtime's "file access" error.
constexpr int kFileAccessError = 75;

// Copies a file; the target is replaced only once the whole copy is written.
void copyFile(const QString& from, const QString& to)
{
    QFile source(from);
    // A missing or unreadable source throws before the target is opened, so an existing backup is
    // left alone.
    if (!source.open(QIODevice::ReadOnly))
        throw platform::Error(platform::Error::FileNotFound,
                              QStringLiteral("Impossibile leggere il file %1: %2").arg(from, source.errorString()));
    platform::paths::WholeFile target(to);
    if (!target.open(QIODevice::WriteOnly))
        throw platform::Error(kFileAccessError,
                              QStringLiteral("Impossibile scrivere il file %1: %2").arg(to, target.failure()));
    while (!source.atEnd()) {
        // Reads at most 1 MiB (1 << 20 bytes) at a time, so the file is never held whole in
        // memory.
        const QByteArray chunk = source.read(1 << 20);
        // An empty chunk counts as a failure only when the device reports an error.
        if (chunk.isEmpty() && source.error() != QFileDevice::NoError)
            throw platform::Error(kFileAccessError,
                                  QStringLiteral("Impossibile leggere il file %1: %2").arg(from, source.errorString()));
        // A short write stops the loop without throwing here; the failure surfaces when commit
        // fails below.
        if (target.write(chunk) != chunk.size())
            break; // commit() reports it
    }
    if (!target.commit())
        throw platform::Error(kFileAccessError,
                              QStringLiteral("Impossibile scrivere il file %1: %2").arg(to, target.failure()));
    // The copy holds the same data: no one reads it who cannot read the original.
    QFile::setPermissions(to, QFile::permissions(from));
}

} // namespace

CompanyCompaction::CompanyCompaction(const QString& databaseFile, const QString& backupFile)
    : m_database(databaseFile), m_backup(backupFile)
{
}

void CompanyCompaction::run()
{
    // The connection belongs to this run alone, and it is closed before the size after compaction
    // is measured.
    const platform::db::ConnectionPtr connection = platform::db::openAccessFile(m_database);
    {
        // The write lock keeps every other writer out while the file is copied.
        platform::db::Transaction still(*connection, platform::db::Transaction::WriteLock::AtStart);
        // The copy is taken inside the transaction's scope, so no other writer changes the file
        // while it is read.
        copyFile(m_database, m_backup);
        // Set only after copyFile returns without throwing, while the lock is still held.
        m_backupMade = true;
    }
    // The size before is read from the backup, which holds the bytes the database had when it was
    // copied.
    m_sizeBefore = QFileInfo(m_backup).size();
    connection->dialect().compact(*connection);
    connection->close();
    // Read after close, so the size is that of the compacted file.
    m_sizeAfter = QFileInfo(m_database).size();
}

QString megabytesText(qint64 bytes)
{
    constexpr qint64 kMegabyte = 1024 * 1024;
    const qint64 magnitude = bytes < 0 ? -bytes : bytes;
    // Rounds to hundredths by adding half a megabyte before dividing. For example, 1,572,864 bytes
    // gives (157,286,400 + 524,288) / 1,048,576 = 150, shown as "1,50".
    const qint64 hundredths = (magnitude * 100 + kMegabyte / 2) / kMegabyte;
    // The minus sign is written only when the rounded value is not zero. So -5000 bytes rounds to
    // 0 hundredths and prints "0,00", not "-0,00".
    return QLatin1String(bytes < 0 && hundredths > 0 ? "-" : "") + QString::number(hundredths / 100)
        + QLatin1Char(',') + QStringLiteral("%1").arg(hundredths % 100, 2, 10, QLatin1Char('0'));
}

QString compactionReport(qint64 sizeBefore, qint64 sizeAfter)
{
    // The report's lines are separated by carriage returns.
    const QString cr = QStringLiteral("\r");
    // The recovered amount is the difference of the two sizes. It is negative, and printed with a
    // minus, when the file grew.
    return QStringLiteral("Compattazione del database terminata con successo.") + cr
        + QStringLiteral("Prima della compattazione: ") + megabytesText(sizeBefore) + QStringLiteral(" MB") + cr
        + QStringLiteral("Dopo la compattazione: ") + megabytesText(sizeAfter) + QStringLiteral(" MB") + cr
        + QStringLiteral("Recuperati: ") + megabytesText(sizeBefore - sizeAfter) + QStringLiteral(" MB");
}

} // namespace amministrazione
