/*
 * Turns a connection pointer into a reference, and throws the closed-object error when the pointer
 * holds nothing.
 */
#include "platform/db/RequireOpen.h"

#include "platform/errors/Error.h"

namespace platform::db {

Connection& requireOpen(const ConnectionPtr& connection)
{
    if (!connection)
        throw platform::Error(kObjectClosed, QStringLiteral("Operazione non consentita se l'oggetto è chiuso."));
    return *connection;
}

} // namespace platform::db
