/*
 * Turns stored Windows-style paths into native ones and finds them on a case-sensitive file
 * system. toNative and join build the strings. resolve walks the path part by part, matching
 * existing entries without regard to case through findEntry, and keeps the given spelling from the
 * first missing part onward. ensureFolder, binFile and privateTempFolder are built on resolve and
 * join, and ensurePrivateFolder checks and narrows each temporary folder. Failures are logged
 * under brixola.paths.
 */
#include "platform/paths/Paths.h"

#include "platform/errors/Error.h"

#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcPaths, "brixola.paths")

namespace platform::paths {

namespace {

bool hasDriveLetter(const QString& path)
{
    // The "C:..." form: a letter followed by a colon.
    return path.size() >= 2 && path.at(1) == QLatin1Char(':') && path.at(0).isLetter();
}

// The entry of folder whose name matches name without regard to case; the exact
// spelling wins, then the first in name order, so the choice is stable.
QString findEntry(const QString& folder, const QString& name)
{
    const QDir dir(folder);
    // The exact spelling is tried with one existence check before the folder is listed.
    if (QFileInfo::exists(dir.filePath(name)))
        return name;
    const QStringList entries = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System
                                                  | QDir::NoDotAndDotDot,
                                              QDir::Name);
    for (const QString& entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return entry;
    }
    return {};
}

// A private folder: made with mode 0700 when missing; an existing one must be a
// real folder (not a link) owned by this user, and is narrowed to 0700.
bool ensurePrivateFolder(const QString& folder)
{
    const QByteArray native = QFile::encodeName(folder);
    // EEXIST is accepted because an existing entry is checked just below instead.
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST) {
        qCWarning(lcPaths) << "cannot create" << folder << ::strerror(errno);
        return false;
    }
    struct stat st {};
    // lstat makes a link fail the folder check, even one pointing at this user's folder; the owner
    // is compared with the real uid.
    if (::lstat(native.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid()) {
        qCWarning(lcPaths) << folder << "is not a folder of this user";
        return false;
    }
    // Only the permission bits are compared, and chmod runs only when they differ.
    if ((st.st_mode & 0777) != 0700 && ::chmod(native.constData(), 0700) != 0) {
        qCWarning(lcPaths) << "cannot make" << folder << "private";
        return false;
    }
    return true;
}

} // namespace

QString toNative(const QString& specPath)
{
    QString result = specPath;
    // Only backslashes change; a "C:" prefix passes through as it is.
    result.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return result;
}

QString join(const QString& base, const QString& relative)
{
    const QString rel = toNative(relative);
    // When one side is empty, the other is returned with no separator added; a lone base is
    // returned unconverted.
    if (base.isEmpty())
        return rel;
    if (rel.isEmpty())
        return base;
    QString head = toNative(base);
    // Trailing separators are removed but a lone "/" is kept, so "/x//" becomes "/x".
    while (head.size() > 1 && head.endsWith(QLatin1Char('/')))
        head.chop(1);
    qsizetype start = 0;
    while (start < rel.size() && rel.at(start) == QLatin1Char('/'))
        ++start;
    // With the root as base, "\\bin\\a" gives "/bin/a" rather than "//bin/a".
    if (head == QLatin1String("/"))
        return head + rel.mid(start);
    return head + QLatin1Char('/') + rel.mid(start);
}

QString withTrailingSeparator(const QString& folder)
{
    // An empty folder stays empty rather than becoming "/".
    if (folder.isEmpty() || folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\')))
        return folder;
    return folder + QLatin1Char('/');
}

QString resolve(const QString& base, const QString& relative)
{
    const QStringList parts = toNative(relative).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString current = base;
    // existing records whether current is a real folder; once it is false, no more lookups are
    // made.
    bool existing = QFileInfo(base).isDir();
    for (const QString& part : parts) {
        if (part == QLatin1String("."))
            continue;
        QString name = part;
        // ".." is never matched against entries and is joined literally.
        if (existing && part != QLatin1String("..")) {
            const QString found = findEntry(current, part);
            if (found.isEmpty())
                existing = false;
            else
                name = found;
        }
        current = join(current, name);
        // A file found in the middle of the path also stops later lookups.
        existing = existing && QFileInfo(current).isDir();
    }
    return current;
}

QString ensureFolder(const QString& base, const QString& name)
{
    const QString resolved = resolve(base, name);
    if (QFileInfo(resolved).isDir())
        return resolved;
    // When no folder of that name exists in any case, the fixed spelling is joined and created.
    const QString created = join(base, name);
    if (!QDir().mkpath(created)) {
        qCWarning(lcPaths) << "cannot create folder" << created;
        return {};
    }
    return created;
}

bool isPlainName(const QString& name)
{
    if (name.trimmed().isEmpty())
        return false;
    if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\'))
        || name.contains(QLatin1Char(':')) || name.contains(QChar(0)))
        return false;
    // Any name containing two consecutive dots is rejected, "a..b" included.
    if (name == QLatin1String(".") || name.contains(QLatin1String("..")))
        return false;
    return !hasDriveLetter(name);
}

QString binFile(const QString& binFolder, const QString& windowsName)
{
    QString name = windowsName.trimmed();
    // Only one leading "bin\\" or "bin/" is removed, in any case, so "bin\\bin\\x" then fails
    // isPlainName.
    for (const QLatin1String prefix : {QLatin1String("bin\\"), QLatin1String("bin/")}) {
        if (name.startsWith(prefix, Qt::CaseInsensitive)) {
            name = name.mid(prefix.size());
            break;
        }
    }
    if (!isPlainName(name))
        throw Error(Error::FileNotFound,
                    QStringLiteral("Nome di programma o libreria non valido: \"%1\"").arg(windowsName));

    // For example, "Tidewell.exe" gives "Tidewell" and "TorVincite.dll" gives "TorVincite.so"; any
    // other suffix is kept.
    if (name.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive)) {
        name.chop(4);
    } else if (name.endsWith(QLatin1String(".dll"), Qt::CaseInsensitive)
               || name.endsWith(QLatin1String(".ocx"), Qt::CaseInsensitive)) {
        name.chop(4);
        name += QLatin1String(".so");
    }
    // A name of just ".exe" is empty after chopping, so it is rejected here.
    if (name.isEmpty())
        throw Error(Error::FileNotFound,
                    QStringLiteral("Nome di programma o libreria non valido: \"%1\"").arg(windowsName));
    return resolve(binFolder, name);
}

QString privateTempFolder(const QString& name)
{
    if (!name.isEmpty() && !isPlainName(name))
        return {};
    // The root is named after the real uid, "brixola-<uid>", so each user has a separate tree
    // under QDir::tempPath().
    const QString root = join(QDir::tempPath(), QStringLiteral("brixola-%1").arg(::getuid()));
    // The root is checked before the subfolder, so a root that another user created, or a link,
    // fails before anything is made inside it.
    if (!ensurePrivateFolder(root))
        return {};
    if (name.isEmpty())
        return root;
    const QString folder = join(root, name);
    return ensurePrivateFolder(folder) ? folder : QString();
}

} // namespace platform::paths
