#pragma once
// The dated archives of the backup folder and how many of them are kept.
#include <QString>
#include <QStringList>

namespace torbackup {

// The program's own name for a day's archive, "yyyy-mm-dd.zip" and nothing else:
// other files of a shared folder may begin with a date too. Only the part after
// the last separator counts.
bool IsNomeBackup(const QString& path);

// An archive that holds a backup: a zip archive with at least one entry. An
// archive without entries (or a file that is no archive) keeps nothing.
bool isWholeArchive(const QString& path);

// Deletes the oldest dated archives of the folder (by name, so by date) beyond
// the number to keep (read as a number, halves to even; 0 or less keeps all).
// Only whole archives count towards that number: an archive goes only once that
// many newer whole ones are there. Returns the names of the files that could
// not be deleted.
QStringList applyRetention(const QString& folder, const QString& numBackup);

} // namespace torbackup
