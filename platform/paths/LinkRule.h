#pragma once
// A link in a folder others can write is followed only where the kernel's
// protected-symlinks rule (fs.protected_symlinks) would follow it, whatever the
// machine's own setting: else a link another user planted in /tmp would make a
// program running as root write the file it names.
#include <QString>

#include <sys/stat.h>

namespace platform::paths {

// Whether a process with this effective user may follow link, which lies in folder.
bool mayFollowLink(const struct stat& link, const struct stat& folder, uid_t follower);

struct ResolvedPath {
    QString path;    // the path with no link left along it
    QString failure; // why it could not be resolved (a link refused, a loop); path is then empty
};

// path, absolute, with every link along it resolved, each one under the rule
// above. A part that does not exist yet ends the resolution: the rest is kept as given.
ResolvedPath resolveLinks(const QString& path);

} // namespace platform::paths
