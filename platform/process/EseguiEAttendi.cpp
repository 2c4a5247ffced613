#include "platform/process/EseguiEAttendi.h"

#include "platform/process/Process.h"

namespace platform::process {

int EseguiEAttendi(const QString& program, const QStringList& arguments, const QByteArray& standardInput)
{
    if (program.trimmed().isEmpty())
        return 0;
    return runAndWait(program, arguments, -1, {}, standardInput);
}

} // namespace platform::process
