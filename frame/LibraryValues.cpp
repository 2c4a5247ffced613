/*
 * Keeps one LibraryValues per library, built on the first valori() call; host() returns its
 * Applicazione or throws objectNotSet.
 */
#include "frame/LibraryValues.h"

#include "platform/errors/Error.h"

namespace frame {

LibraryValues& valori()
{
    static LibraryValues values;
    return values;
}

platform::host::Applicazione& host()
{
    platform::host::Applicazione* applicazione = valori().Applicazione;
    if (!applicazione)
        throw platform::objectNotSet();
    return *applicazione;
}

} // namespace frame
