#pragma once
// Operator passwords of a new database, stored as the suite stores them.
namespace platform::db {
class Connection;
}

namespace installation {

// Every non-empty password of an `operatori` table with a `Password` column
// that is still plain text becomes its salted hash (the password helper's), so
// no seed password is ever at rest in clear. Throws platform::Error.
void hashOperatorPasswords(platform::db::Connection& connection);

} // namespace installation
