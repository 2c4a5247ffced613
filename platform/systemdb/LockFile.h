#pragma once
// The lock files beside the system database: opened close-on-exec and locked
// with flock, never waiting.
#include <QString>

namespace platform::systemdb::lockfile {

// The file's descriptor, created when missing, close-on-exec (a program started
// by a holder must not inherit the lock and keep it after the holder has
// ended). Throws platform::Error (kLockFileError).
int open(const QString& lockFile);

// True when the flock operation (LOCK_EX or LOCK_SH) is taken; false when
// another process holds a conflicting lock (the descriptor stays open). Any
// other failure closes the descriptor and throws platform::Error (kLockFileError).
bool tryLock(int descriptor, int operation, const QString& lockFile);

} // namespace platform::systemdb::lockfile
