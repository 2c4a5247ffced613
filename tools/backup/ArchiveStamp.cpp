/*
 * Writes and reads the stamp an archive carries in its zip comment, and scans a backup folder's
 * own day archives for theirs. forEachStamp keeps only files that IsNomeBackup and isOwnFile
 * accept and whose comment parses; nextSequence and anEarlierDayCameLater both go through it, each
 * rereading every archive's comment.
 */
#include "tools/backup/ArchiveStamp.h"

#include "tools/backup/Retention.h"

#include "updater/zip/ccZip.h"

#include <QDir>
#include <QRegularExpression>

#include <algorithm>

namespace torbackup {

QString ArchiveStamp::text() const
{
    return QStringLiteral("TorBackup %1 %2").arg(made.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"))).arg(sequence);
}

std::optional<ArchiveStamp> ArchiveStamp::parse(const QString& comment)
{
    // Anchored at both ends; at most 18 digits keep the sequence within qint64. Example:
    // "TorBackup 2024-01-02T08:30:00 12" gives that time and sequence 12.
    static const QRegularExpression form(QStringLiteral("^TorBackup (\\d{4}-\\d{2}-\\d{2}T\\d{2}:\\d{2}:\\d{2}) (\\d{1,18})$"));
    const QRegularExpressionMatch match = form.match(comment);
    if (!match.hasMatch())
        return std::nullopt;
    ArchiveStamp stamp{QDateTime::fromString(match.captured(1), QStringLiteral("yyyy-MM-ddTHH:mm:ss")),
                       match.captured(2).toLongLong()};
    // The pattern accepts impossible dates such as month 13, which fromString makes invalid, so
    // they count as no stamp.
    if (!stamp.made.isValid())
        return std::nullopt;
    return stamp;
}

std::optional<ArchiveStamp> stampOf(const QString& archive)
{
    updater::ccZip zip;
    zip.Init(archive);
    return ArchiveStamp::parse(zip.Comm());
}

namespace {

// The stamps of the folder's own day archives, with their names.
template <typename Visit>
void forEachStamp(const QString& folder, Visit visit)
{
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (!IsNomeBackup(name) || !isOwnFile(dir.filePath(name)))
            continue;
        if (const std::optional<ArchiveStamp> stamp = stampOf(dir.filePath(name)))
            visit(name, *stamp);
    }
}

} // namespace

qint64 nextSequence(const QString& folder)
{
    qint64 last = 0;
    forEachStamp(folder, [&](const QString&, const ArchiveStamp& stamp) { last = std::max(last, stamp.sequence); });
    // With no stamped own archive in the folder the result is 1.
    return last + 1;
}

bool anEarlierDayCameLater(const QString& folder, const QString& dayName, const ArchiveStamp& stamp)
{
    bool later = false;
    forEachStamp(folder, [&](const QString& name, const ArchiveStamp& other) {
        // Compares the first ten characters of each name with dayName as text, which orders
        // yyyy-MM-dd dates correctly.
        if (name.left(10) < dayName && other.sequence > stamp.sequence)
            later = true;
    });
    return later;
}

} // namespace torbackup
