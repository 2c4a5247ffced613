/*
 * Runs a program to its end: inside the current long job's window when there is one, otherwise
 * blocking the thread through runAndWait.
 */
#include "platform/process/EseguiEAttendi.h"

#include "platform/errors/Error.h"
#include "platform/process/Process.h"
#include "platform/process/ProgramWait.h"

namespace platform::process {

int EseguiEAttendi(const QString& program, const QStringList& arguments, const QByteArray& standardInput)
{
    if (program.trimmed().isEmpty())
        return 0;
    ProgramWait* wait = ProgramWait::current();
    if (!wait)
        return runAndWait(program, arguments, -1, {}, standardInput);
    const RunOutcome outcome = wait->waitForProgram(program, arguments, standardInput, -1);
    // Only a failed start throws. Any other wait error gives -1, the same as a crash.
    if (outcome.errorNumber == Error::FileNotFound)
        throw Error(Error::FileNotFound, outcome.description);
    return outcome.errorNumber == 0 ? outcome.exitCode : -1;
}

} // namespace platform::process
