#pragma once
// A program's connection that may have been released (closed and dropped): work
// on it fails as work on a closed connection object does.
#include "platform/db/Connection.h"

namespace platform::db {

// Error number of work on a connection that is not open.
inline constexpr int kObjectClosed = 3704;

// The connection, or platform::Error kObjectClosed when there is none.
Connection& requireOpen(const ConnectionPtr& connection);

} // namespace platform::db
