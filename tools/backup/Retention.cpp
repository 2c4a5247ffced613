#include "tools/backup/Retention.h"

#include "tools/backup/BackupSettings.h"

#include "updater/zip/ccZip.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <sys/stat.h>
#include <unistd.h>

namespace torbackup {

bool IsNomeBackup(const QString& path)
{
    static const QRegularExpression own(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}\\.zip$"));
    return own.match(path.section(QRegularExpression(QStringLiteral("[/\\\\]")), -1)).hasMatch();
}

QString partialArchiveOf(const QString& archive)
{
    return archive.chopped(4) + QStringLiteral("-parziale.zip");
}

bool isPartialArchiveName(const QString& name)
{
    static const QRegularExpression partial(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}-parziale\\.zip$"));
    return partial.match(name).hasMatch();
}

bool isOwnFile(const QString& path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink == 1
        && st.st_uid == ::geteuid();
}

bool isWholeArchive(const QString& path)
{
    if (!isOwnFile(path))
        return false;
    updater::ccZip zip;
    zip.Init(path);
    return zip.Count() > 0;
}

namespace {

// Halves to even; the newest stays whatever the number says.
qsizetype excessOf(qsizetype count, double keep)
{
    if (keep <= 0 || count == 0)
        return 0;
    return qsizetype(std::max(0.0, std::min(std::nearbyint(static_cast<double>(count) - keep),
                                            static_cast<double>(count) - 1)));
}

} // namespace

RetentionOutcome applyRetention(const QString& folder, const QString& numBackup, const QDate& today,
                                const QDate& made)
{
    RetentionOutcome outcome;
    const double keep = numberOf(numBackup).value_or(0);
    const QDir dir(folder);
    const QString todayName = today.toString(QStringLiteral("yyyy-MM-dd"));
    const QString madeName = made.toString(QStringLiteral("yyyy-MM-dd"));
    QStringList archives;
    QStringList partials;
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (!IsNomeBackup(name) && !isPartialArchiveName(name))
            continue;
        // A clock set wrong once, or anybody in a shared folder, may leave a
        // later date: counted, it would push every new backup out.
        if (name.left(10) > todayName)
            outcome.future << name;
        else if (IsNomeBackup(name))
            archives << name;
        else
            partials << name;
    }
    // Sorted by name, as the original folders listed them: the oldest first.
    std::sort(archives.begin(), archives.end());
    std::sort(partials.begin(), partials.end());
    std::sort(outcome.future.begin(), outcome.future.end());
    QStringList whole;
    for (const QString& name : archives) {
        if (isWholeArchive(dir.filePath(name)))
            whole << name;
    }
    const qsizetype excess = excessOf(whole.size(), keep);
    // The day of the oldest archive kept; empty when every one is kept.
    const QString oldestDay = excess >= 1 ? whole.at(excess).left(10) : QString();
    const auto remove = [&](const QString& name) {
        if (!QFile::remove(dir.filePath(name)))
            outcome.failed << name;
    };
    for (const QString& name : archives) {
        if (name.left(10) < oldestDay && name.left(10) != madeName)
            remove(name);
    }
    QStringList partialsLeft;
    for (const QString& name : partials) {
        const QString day = name.left(10);
        if (day < oldestDay || whole.contains(day + QStringLiteral(".zip")))
            remove(name);
        else
            partialsLeft << name;
    }
    // A company that keeps failing leaves one every day.
    const qsizetype partialExcess = excessOf(partialsLeft.size(), keep);
    for (qsizetype i = 0; i < partialExcess; ++i)
        remove(partialsLeft.at(i));
    return outcome;
}

} // namespace torbackup
