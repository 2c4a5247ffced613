/*
 * Resolves a path one name at a time in user space, refusing any link that the protected-symlinks
 * rule would refuse. resolveLinks lstats each name. For each link it stats the link's folder,
 * checks the pair with mayFollowLink for the effective user, and puts the link's text in front of
 * the remaining names. The walk ends at the first missing name, which keeps the rest as given, or
 * at a refused link, a system error, or more than kMaxLinks links.
 */
#include "platform/paths/LinkRule.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <unistd.h>

namespace platform::paths {

namespace {

// As many as the kernel follows in one path before it gives ELOOP.
constexpr int kMaxLinks = 40;

ResolvedPath failed(const QString& reason)
{
    return {{}, reason};
}

QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

QString linkText(const QString& link)
{
    QByteArray text(PATH_MAX, Qt::Uninitialized);
    const ssize_t n = ::readlink(QFile::encodeName(link).constData(), text.data(), size_t(text.size()));
    // readlink adds no terminator, so only the first n bytes are kept; on failure the empty result
    // makes resolveLinks report errno.
    return n < 0 ? QString() : QFile::decodeName(text.left(n));
}

} // namespace

bool mayFollowLink(const struct stat& link, const struct stat& folder, uid_t follower)
{
    // Only folders that are both sticky and world-writable, such as /tmp, restrict links; there a
    // link must belong to the follower or to the folder's owner.
    const bool shared = (folder.st_mode & S_ISVTX) && (folder.st_mode & S_IWOTH);
    return !shared || link.st_uid == follower || link.st_uid == folder.st_uid;
}

ResolvedPath resolveLinks(const QString& path)
{
    QStringList pending = QFileInfo(path).absoluteFilePath().split(u'/', Qt::SkipEmptyParts);
    QString done; // empty: the root
    int followed = 0;
    while (!pending.isEmpty()) {
        const QString name = pending.takeFirst();
        if (name == u".")
            continue;
        if (name == u"..") {
            // ".." drops the last resolved name, so "/a/b" becomes "/a" and "/a" becomes the empty
            // root; at the root lastIndexOf gives -1, which is clamped to 0.
            done.truncate(std::max<qsizetype>(done.lastIndexOf(u'/'), 0));
            continue;
        }
        const QString next = done + u'/' + name;
        struct stat entry {};
        if (::lstat(QFile::encodeName(next).constData(), &entry) != 0) {
            if (errno != ENOENT)
                return failed(systemReason(errno));
            // The missing name and all names after it are returned unresolved: with "/a/new"
            // missing, "/a/new/x" comes back as "/a/new/x".
            pending.prepend(next);
            return {pending.join(u'/'), {}};
        }
        if (!S_ISLNK(entry.st_mode)) {
            done = next;
            continue;
        }
        struct stat folder {};
        // For a link directly under the root, done is empty, so "/" is stat'ed as its folder.
        if (::stat(done.isEmpty() ? "/" : QFile::encodeName(done).constData(), &folder) != 0)
            return failed(systemReason(errno));
        if (!mayFollowLink(entry, folder, ::geteuid()))
            return failed(QStringLiteral("il collegamento %1 è di un altro utente, in una cartella che tutti "
                                         "possono scrivere: non viene seguito")
                              .arg(next));
        const QString target = linkText(next);
        if (++followed > kMaxLinks || target.isEmpty())
            return failed(systemReason(target.isEmpty() ? errno : ELOOP));
        // An absolute target restarts from the root; a relative one is read from the link's own
        // folder, which done still holds.
        if (target.startsWith(u'/'))
            done.clear();
        // The target's names go first, so any links inside them are checked before the rest of the
        // path.
        pending = target.split(u'/', Qt::SkipEmptyParts) + pending;
    }
    return {done.isEmpty() ? QStringLiteral("/") : done, {}};
}

} // namespace platform::paths
