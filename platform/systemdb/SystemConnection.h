#pragma once
// The one way the suite's programs open the system database Licenza.mdb: user
// Admin and the installation's [Varello] SystemPassword, with the shared lock of
// SystemLock held for as long as the connection is open.
#include "platform/db/Connection.h"

#include <QString>

namespace platform::systemdb {

// Licenza.mdb in the program folder (its spelling found without regard to case).
QString systemDatabaseFile(const QString& programFolder);

// Opens the system database and takes the shared lock. The lock is held until the
// last copy of the returned pointer is released: the connection is then closed
// (recordsets still open on it can no longer reach it) and the lock dropped.
// Throws platform::Error: the database layer's errors (a missing file is never
// created, nor is its lock file), or SystemLock's.
platform::db::ConnectionPtr openSystemConnection(const QString& programFolder);

// SystemLock::checkExclusiveUse on the installation's system database.
void checkExclusiveUse(const QString& programFolder);

} // namespace platform::systemdb
