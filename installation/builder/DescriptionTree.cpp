/*
 * Maps a root folder of descriptions to the ordered statement files each one applies. databases()
 * walks every subfolder and keeps those whose path relative to the root ends in ".mdb" with no
 * ".mdb" folder above it. statementFiles() starts a depth-first walk in collect(), which follows
 * each name in a folder's "base" file before adding that folder's own sorted *.sql files. Failures
 * are thrown as PathNotFound platform::Error, and every path is taken against the absolute root
 * fixed at construction.
 */
#include "installation/builder/DescriptionTree.h"

#include "platform/errors/Error.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace installation {

namespace {

// Name of the file, in any description folder, that lists the folders applied before it.
const QString BaseFile = QStringLiteral("base");

[[noreturn]] void fail(const QString& text)
{
    throw platform::Error(platform::Error::PathNotFound, text);
}

// "a/b/", "\a\b" and "a//b" all name "a/b".
QString normalized(const QString& description)
{
    // Backslashes become slashes before cleanPath, so "\a\b" and "a//b" both collapse to "a/b".
    // Leading slashes are then stripped so the result stays relative to the root: "/x.mdb/" gives
    // "x.mdb".
    QString d = QDir::cleanPath(QString(description).replace(QLatin1Char('\\'), QLatin1Char('/')));
    while (d.startsWith(QLatin1Char('/')))
        d.remove(0, 1);
    return d;
}

} // namespace

DescriptionTree::DescriptionTree(const QString& root)
    : m_root(QDir(root).absolutePath())
{
}

bool DescriptionTree::isDatabase(const QString& description)
{
    return normalized(description).endsWith(QLatin1String(".mdb"), Qt::CaseInsensitive);
}

QStringList DescriptionTree::databases() const
{
    if (!QFileInfo(m_root).isDir())
        fail(QStringLiteral("%1: no such descriptions folder").arg(m_root));
    QStringList found;
    QDirIterator it(m_root, QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString dir = it.next();
        // Relative form such as "Parametri/Menu.mdb". This is what is returned and what
        // statementFiles later receives.
        const QString rel = QDir(m_root).relativeFilePath(dir);
        if (!isDatabase(rel))
            continue;
        // A folder inside a database folder is not a database of its own.
        QStringList parents = rel.split(QLatin1Char('/'));
        // Only the ancestors are checked, not the folder's own name. "A.mdb/sub.mdb" is skipped
        // because "A.mdb" is already a database.
        parents.removeLast();
        if (std::any_of(parents.cbegin(), parents.cend(), [](const QString& p) { return isDatabase(p); }))
            continue;
        found.append(rel);
    }
    // QDirIterator order depends on the file system, so the list is sorted to give a stable build
    // order.
    std::sort(found.begin(), found.end());
    return found;
}

QStringList DescriptionTree::statementFiles(const QString& description) const
{
    QStringList chain;
    QStringList files;
    collect(normalized(description), chain, files);
    if (files.isEmpty())
        fail(QStringLiteral("%1: no statement file (*.sql) in the description or its bases").arg(description));
    return files;
}

void DescriptionTree::collect(const QString& description, QStringList& chain, QStringList& files) const
{
    const QDir dir(QDir(m_root).filePath(description));
    // An empty name or one starting with ".." would resolve to the root or outside it, so both are
    // refused like a missing folder.
    if (description.isEmpty() || description.startsWith(QLatin1String("..")) || !dir.exists())
        fail(QStringLiteral("%1: no such description folder").arg(description));
    // chain holds only the descriptions on the current path of bases. Meeting one of them again,
    // in any case, is a loop, reported as for example "M.mdb: its bases lead back to it (M.mdb ->
    // M.mdb)".
    if (chain.contains(description, Qt::CaseInsensitive))
        fail(QStringLiteral("%1: its bases lead back to it (%2)")
                 .arg(description, (chain + QStringList{description}).join(QLatin1String(" -> "))));
    chain.append(description);

    QFile base(dir.filePath(BaseFile));
    if (base.exists()) {
        if (!base.open(QIODevice::ReadOnly))
            fail(QStringLiteral("%1: %2").arg(relative(base.fileName()), base.errorString()));
        const QStringList lines = QString::fromUtf8(base.readAll()).split(QLatin1Char('\n'));
        for (const QString& raw : lines) {
            const QString line = raw.trimmed();
            if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
                continue;
            // Recursing here puts a base's own bases and files before anything listed after it, so
            // order in the base file is application order.
            collect(normalized(line), chain, files);
        }
    }

    QStringList own = dir.entryList({QStringLiteral("*.sql")}, QDir::Files);
    // Own files run in file-name order, e.g. "10-t.sql" before "20-x.sql", and always after every
    // base.
    std::sort(own.begin(), own.end());
    for (const QString& name : own)
        files.append(dir.filePath(name));

    // Popped on return, so a folder reached as a base along two separate paths is collected each
    // time rather than reported as a loop.
    chain.removeLast();
}

QString DescriptionTree::relative(const QString& file) const
{
    return QDir(m_root).relativeFilePath(file);
}

} // namespace installation
