#pragma once
// The dated archives of the backup folder and how many of them are kept.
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

// An archive that holds a backup: a zip archive with at least one entry. An
// archive without entries (or a file that is no archive) keeps nothing.
bool isWholeArchive(const QString& path);

// Deletes the oldest dated archives of the folder (by name, so by date) beyond
// the number to keep (read as a number, halves to even; 0 or less keeps all).
// Only whole archives count towards that number: an archive goes only once that
// many newer whole ones are there. A partial archive goes once its day's archive
// is there, or once it is older than the oldest archive kept. Returns the names
// of the files that could not be deleted.
QStringList applyRetention(const QString& folder, const QString& numBackup);

} // namespace torbackup
