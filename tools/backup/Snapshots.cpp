/*
 * Keeps SQLite snapshot copies under the user's private temporary root, in one subfolder per
 * backup folder, and clears the ones killed runs left. The subfolder is named by the first 16 hex
 * digits of the SHA-256 of the backup folder's canonical path, so one backup folder always finds
 * the same subfolder.
 */
#include "tools/backup/Snapshots.h"

#include "platform/paths/Paths.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace torbackup {

namespace {

const QString kPrefix = QStringLiteral("snapshot-");

} // namespace

QString snapshotFolderOf(const QString& backupFolder)
{
    const QString root = platform::paths::privateTempFolder(QStringLiteral("TorBackup"));
    // The canonical path is empty for a folder that does not exist, and then no snapshot folder is
    // given.
    const QString canonical = QFileInfo(backupFolder).canonicalFilePath();
    if (root.isEmpty() || canonical.isEmpty())
        return {};
    // Two installations of one user back up into two folders at once.
    const QString key = QString::fromLatin1(
        QCryptographicHash::hash(QFile::encodeName(canonical), QCryptographicHash::Sha256).toHex().left(16));
    const QString folder = platform::paths::join(root, key);
    if (!QFileInfo(folder).isDir() && !QDir().mkdir(folder))
        return {};
    // Permissions are set on an existing folder too, so one left wider is narrowed to owner-only.
    if (!QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner))
        return {};
    return folder;
}

QString snapshotTemplate(const QString& snapshotFolder)
{
    return platform::paths::join(snapshotFolder, kPrefix + QStringLiteral("XXXXXX"));
}

QStringList removeLeftoverSnapshots(const QString& snapshotFolder)
{
    static const QRegularExpression own(QStringLiteral("^snapshot-[A-Za-z0-9]{6}$"));
    QStringList failed;
    if (snapshotFolder.isEmpty())
        return failed;
    const QDir folder(snapshotFolder);
    const QFileInfoList entries = folder.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    for (const QFileInfo& entry : entries) {
        // Links are skipped, so removal never follows one out of the folder; the pattern matches
        // the six characters the template's X's become.
        if (entry.isSymLink() || !own.match(entry.fileName()).hasMatch())
            continue;
        if (!QDir(entry.absoluteFilePath()).removeRecursively())
            failed << entry.fileName();
    }
    return failed;
}

} // namespace torbackup
