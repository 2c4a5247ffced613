#pragma once
// sum() and total() on a SQLite session, exact over amounts. SQLite stores a
// currency value with decimals as a double and its own sum() adds the doubles,
// so 0.1 + 0.2 gives 0.30000000000000004. Here each double counts as the
// decimal it was written as (its 15 significant digits) and the decimals are
// added exactly; only the total becomes a double again, the nearest one. A
// value with more than eight decimals, or beyond what the exact part holds, is
// added as a double (compensated). Whole numbers give a whole number, with
// SQLite's "integer overflow" error from sum(), as SQLite's own functions do.
class QSqlDatabase;

namespace platform::db {

// Replaces sum() and total() (also as window functions) on the open session.
// Throws platform::Error when SQLite refuses them.
void addExactSum(QSqlDatabase& db);

} // namespace platform::db
