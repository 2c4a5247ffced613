#pragma once
// The dated archives of the backup folder and how many of them are kept.
#include <QDate>
#include <QString>
#include <QStringList>

namespace torbackup {

// The program's own name for a day's archive, "yyyy-mm-dd.zip" and nothing else:
// other files of a shared folder may begin with a date too. Only the part after
// the last separator counts.
bool IsNomeBackup(const QString& path);

// A day that missed some companies keeps the ones it copied in
// "yyyy-mm-dd-parziale.zip": never a day's backup, never counted as whole.
QString partialArchiveOf(const QString& archive);
bool isPartialArchiveName(const QString& name);

// A file this program may have written: a regular file under no other name (no
// link of either kind), owned by the user the program runs as. In a shared
// folder anybody may leave a file of any name.
bool isOwnFile(const QString& path);

// An archive that holds a backup: one of the program's own files (isOwnFile), a
// zip archive with at least one entry. An archive without entries, a file that
// is no archive or one of somebody else keeps nothing.
bool isWholeArchive(const QString& path);

struct RetentionOutcome {
    QStringList failed; // the files that could not be deleted
    QStringList future; // dated after today: neither counted nor deleted
};

// Deletes the oldest dated archives of the folder (by name, so by date) beyond
// the number to keep (read as a number, halves to even; 0 or less keeps all).
// Only whole archives count towards that number: an archive goes only once that
// many newer whole ones are there. A partial archive goes once its day's archive
// is there, once it is older than the oldest archive kept, or once that many
// newer partial ones are there. A name dated after today is no newer backup:
// it counts for nothing and is left as it is, and the archive of the day just
// made never goes.
RetentionOutcome applyRetention(const QString& folder, const QString& numBackup, const QDate& today,
                                const QDate& made);

} // namespace torbackup
