#pragma once
// A code looked up with the engine's own equality ("CodiceUtente = ?") may
// match rows the code does not name: MariaDB's collation folds accents and
// ignores trailing blanks, so "àDMIN" finds ADMIN's row. A login takes a row
// only when its code is the one typed but for letter case, and it is the only
// such row.
#include "platform/db/Recordset.h"

namespace platform::db {

// Moves to the one row whose column holds text equal to code ignoring letter
// case. False (the position then undefined) when no row or more than one does.
bool moveToOnlyMatch(Recordset& rows, const QString& column, const QString& code);

} // namespace platform::db
