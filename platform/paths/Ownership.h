#pragma once
// A file written anew in place of another (a temporary renamed over it) keeps the
// other's owner and group, where the system lets it: root gives both; another user
// keeps the group when it is one of their own, and the file stays theirs.
#include <sys/types.h>

namespace platform::paths {

// Gives the open file fd this owner and group, or the group alone where the owner
// cannot be given (uid_t(-1): the group alone). False when not even the group
// could be given; the file then keeps this user's.
bool keepOwnership(int fd, uid_t owner, gid_t group);

} // namespace platform::paths
