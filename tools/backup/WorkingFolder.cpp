#include "tools/backup/WorkingFolder.h"

#include "platform/paths/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace torbackup {

namespace {

const QString kData = QStringLiteral("dati");

bool lstatOf(const QString& path, struct stat* st)
{
    return ::lstat(QFile::encodeName(path).constData(), st) == 0;
}

// An empty file whose name is the folder's identity: a copy of the folder, or
// the mark moved into another folder, is no run's folder. Empty, it is made
// on a full disk too.
QString markOf(const QString& folder, const struct stat& st)
{
    return platform::paths::join(folder, QStringLiteral("TorBackup.%1.%2").arg(quint64(st.st_dev)).arg(quint64(st.st_ino)));
}

QString systemError() { return QString::fromLocal8Bit(::strerror(errno)); }

// Own plain files and folders below the folder go, but for the one kept;
// returns what stays.
QStringList removeContents(const QString& folder, const QString& kept = {})
{
    QStringList left;
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)) {
        if (name == kept)
            continue;
        const QString entry = dir.filePath(name);
        struct stat st {};
        if (!lstatOf(entry, &st) || st.st_uid != ::geteuid()) {
            left << entry;
        } else if (S_ISDIR(st.st_mode)) {
            const QStringList below = removeContents(entry);
            left << below;
            if (below.isEmpty() && !QDir().rmdir(entry))
                left << entry;
        } else if (!S_ISREG(st.st_mode) || !QFile::remove(entry)) {
            left << entry;
        }
    }
    return left;
}

} // namespace

WorkingFolder::WorkingFolder(const QString& backupFolder)
{
    // mkdtemp: a new private folder, never one somebody made before.
    QByteArray name = QFile::encodeName(platform::paths::join(backupFolder, QStringLiteral("TorBackup-lavoro-XXXXXX")));
    if (!::mkdtemp(name.data())) {
        m_error = systemError();
        return;
    }
    const QString made = QFile::decodeName(name);
    struct stat st {};
    QFile mark;
    if (lstatOf(made, &st))
        mark.setFileName(markOf(made, st));
    if (mark.fileName().isEmpty() || !mark.open(QIODevice::NewOnly | QIODevice::WriteOnly)) {
        m_error = mark.errorString();
        QDir().rmdir(made);
        return;
    }
    if (!QDir().mkdir(platform::paths::join(made, kData))) {
        m_error = systemError();
        remove(made);
        return;
    }
    m_path = made;
}

QString WorkingFolder::dataFolder() const { return platform::paths::join(m_path, kData); }

namespace {

// A folder of the working folders' name, of the user the program runs as.
bool namedOwnFolder(const QString& path, struct stat* folder)
{
    static const QRegularExpression pattern(QStringLiteral("^TorBackup-lavoro-[A-Za-z0-9]{6}$"));
    return pattern.match(QDir(path).dirName()).hasMatch() && lstatOf(path, folder) && S_ISDIR(folder->st_mode)
        && folder->st_uid == ::geteuid();
}

// A run killed between making its folder and marking it left it empty: such a
// folder holds nothing of anybody's, and goes.
bool unmarkedAndEmpty(const QString& path)
{
    struct stat folder {};
    return namedOwnFolder(path, &folder)
        && QDir(path).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
}

} // namespace

bool WorkingFolder::isOwn(const QString& path)
{
    struct stat folder {};
    struct stat mark {};
    return namedOwnFolder(path, &folder) && lstatOf(markOf(path, folder), &mark) && S_ISREG(mark.st_mode)
        && mark.st_uid == ::geteuid();
}

QStringList WorkingFolder::leftoversIn(const QString& backupFolder)
{
    QStringList own;
    const QDir folder(backupFolder);
    for (const QString& name : folder.entryList({QStringLiteral("TorBackup-lavoro-*")},
                                                QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)) {
        if (isOwn(folder.filePath(name)) || unmarkedAndEmpty(folder.filePath(name)))
            own << folder.filePath(name);
    }
    return own;
}

QStringList WorkingFolder::remove(const QString& path)
{
    if (unmarkedAndEmpty(path))
        return QDir().rmdir(path) ? QStringList() : QStringList{path};
    if (!isOwn(path))
        return {path};
    struct stat folder {};
    lstatOf(path, &folder);
    const QString mark = markOf(path, folder);
    // The mark goes last: a folder left half removed is still known as the run's.
    const QStringList left = removeContents(path, QFileInfo(mark).fileName());
    if (!left.isEmpty())
        return left;
    if (!QFile::remove(mark) || !QDir().rmdir(path))
        return {path};
    return {};
}

} // namespace torbackup
