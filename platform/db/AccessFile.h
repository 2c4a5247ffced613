#pragma once
// Opening a database that plays the role of an Access file (the suite's .mdb
// files: the system database, the parameter databases, the backup companies).
#include "platform/db/Connection.h"

#include <QString>

namespace platform::db {

// Opens the file with the user and password that protect it (none for the
// parameter databases). Throws platform::Error as Connection::open does: a
// missing file (never created), a damaged one, a refused password.
ConnectionPtr openAccessFile(const QString& file, const QString& user = {}, const QString& password = {});

// Opens the file only for reading (a report's data file): it can neither change
// the file nor create a missing one. Throws platform::Error naming the file:
// missing, not a database, or locked by a writer.
ConnectionPtr openReadOnly(const QString& file);

} // namespace platform::db
