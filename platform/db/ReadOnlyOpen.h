#pragma once
// A database file opened only for reading: a report reads its data this way, so
// it can neither change the file nor create a missing one.
#include "platform/db/Connection.h"

namespace platform::db {

// Opens an Access-role (SQLite) file read-only. Throws platform::Error naming the
// file: missing (never created), not a database, or locked by a writer.
ConnectionPtr openReadOnly(const QString& file);

} // namespace platform::db
