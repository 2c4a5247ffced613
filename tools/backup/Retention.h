#pragma once
// The dated archives of the backup folder and how many of them are kept.
#include <QString>
#include <QStringList>

namespace torbackup {

// A dated archive's name: "yyyy-mm-dd" (digits and "-" in place), anything,
// then ".zip" in any letter case. Only the part after the last separator counts.
bool IsNomeBackup(const QString& path);

// Deletes the oldest dated archives of the folder (by name, so by date) beyond
// the number to keep (read as a whole number; 0 or less keeps all). Returns the
// names of the files that could not be deleted.
QStringList applyRetention(const QString& folder, const QString& numBackup);

} // namespace torbackup
