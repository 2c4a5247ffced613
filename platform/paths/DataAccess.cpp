/*
 * Derives the personal-data rule from the installation's settings file and applies it to one
 * existing file or folder. dataAccessOf sets a group only when that file is group-readable.
 * protectData then gives the path that group and the matching mode, and falls back to the
 * owner-alone mode when the group cannot be given.
 */
#include "platform/paths/DataAccess.h"

#include "platform/paths/Paths.h"

#include <QFile>
#include <QLoggingCategory>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

Q_DECLARE_LOGGING_CATEGORY(lcPaths)

namespace platform::paths {

DataAccess dataAccessOf(const QString& programFolder)
{
    DataAccess access;
    const QByteArray settings = QFile::encodeName(resolve(programFolder, QStringLiteral("Parametri/Installazione.ini")));
    struct stat st {};
    // Only the group-read bit decides: a 0600 settings file gives no group, while a 0640 one gives
    // its own st_gid.
    if (::stat(settings.constData(), &st) == 0 && (st.st_mode & S_IRGRP))
        access.group = st.st_gid;
    return access;
}

bool protectData(const QString& path, const DataAccess& access)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat st {};
    // lstat sees a link as such, so a link is refused rather than followed; a missing path also
    // returns false.
    if (::lstat(native.constData(), &st) != 0 || S_ISLNK(st.st_mode))
        return false;
    const bool folder = S_ISDIR(st.st_mode);
    DataAccess rule = access;
    // A uid of -1 makes chown change only the group, and the call is skipped when the group
    // already matches.
    if (rule.group && st.st_gid != *rule.group && ::chown(native.constData(), uid_t(-1), *rule.group) != 0) {
        qCWarning(lcPaths) << "cannot give" << path << "the installation's group:" << ::strerror(errno);
        rule.group.reset();
    }
    const mode_t mode = folder ? rule.folderMode() : rule.fileMode();
    // The comparison covers setgid too, so a folder at 0750 is still changed to 02750.
    if ((st.st_mode & 07777) != mode && ::chmod(native.constData(), mode) != 0) {
        qCWarning(lcPaths) << "cannot narrow" << path << ::strerror(errno);
        return false;
    }
    return true;
}

} // namespace platform::paths
