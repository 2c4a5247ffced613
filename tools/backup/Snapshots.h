#pragma once
// Where the run copies the SQLite companies before zipping them: a private
// folder of this user's temporary space, one per backup folder. One run at a
// time holds a backup folder (RunLock), so a start that holds it knows that
// any copy it finds there was left by an earlier run, killed while it worked.
#include <QString>
#include <QStringList>

namespace torbackup {

// The snapshot folder of a backup folder (created, mode 0700); empty when it
// cannot be made.
QString snapshotFolderOf(const QString& backupFolder);

// The template of one copy's folder inside the snapshot folder, for QTemporaryDir.
QString snapshotTemplate(const QString& snapshotFolder);

// Removes what earlier runs left in the snapshot folder (only folders of the
// snapshot pattern). Call it only while holding the backup folder's run lock.
// Returns the names that could not be removed.
QStringList removeLeftoverSnapshots(const QString& snapshotFolder);

} // namespace torbackup
