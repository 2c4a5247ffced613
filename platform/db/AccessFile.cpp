/*
 * Fills a ConnectionInfo for the Access engine and passes it to Connection::open, either with user
 * and password or read only without them.
 */
#include "platform/db/AccessFile.h"

namespace platform::db {

ConnectionPtr openAccessFile(const QString& file, const QString& user, const QString& password)
{
    ConnectionInfo info;
    info.engine = Engine::Access;
    info.file = file;
    info.user = user;
    info.password = password;
    return Connection::open(info);
}

ConnectionPtr openReadOnly(const QString& file)
{
    ConnectionInfo info;
    info.engine = Engine::Access;
    info.file = file;
    info.readOnly = true;
    return Connection::open(info);
}

} // namespace platform::db
