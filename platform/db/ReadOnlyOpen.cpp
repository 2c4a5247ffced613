/*
 * Opens the file through Connection::open with the Access engine and the read-only flag set.
 */
#include "platform/db/ReadOnlyOpen.h"

namespace platform::db {

ConnectionPtr openReadOnly(const QString& file)
{
    ConnectionInfo info;
    info.engine = Engine::Access;
    info.file = file;
    info.readOnly = true;
    return Connection::open(info);
}

} // namespace platform::db
