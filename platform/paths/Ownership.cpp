/*
 * Gives fd the owner and group, or only the group when the full change is refused.
 */
#include "platform/paths/Ownership.h"

#include <unistd.h>

namespace platform::paths {

bool keepOwnership(int fd, uid_t owner, gid_t group)
{
    if (::fchown(fd, owner, group) == 0)
        return true;
    return owner != uid_t(-1) && ::fchown(fd, uid_t(-1), group) == 0;
}

} // namespace platform::paths
