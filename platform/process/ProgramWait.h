#pragma once
// Where a wait for a child program takes place. A window that shows long work
// (platform/longjob) registers itself while it lives, so that a wait started
// anywhere beneath it (EseguiEAttendi deep in a module) keeps the window alive
// and shows itself there instead of freezing the thread.
#include "platform/process/ProcessRun.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace platform::process {

class ProgramWait {
public:
    ProgramWait(const ProgramWait&) = delete;
    ProgramWait& operator=(const ProgramWait&) = delete;

    // The innermost wait place of the calling thread; null when there is none.
    static ProgramWait* current();

    // Runs the program and returns once it has ended (timeoutMs < 0: no limit).
    virtual RunOutcome waitForProgram(const QString& program, const QStringList& arguments,
                                      const QByteArray& standardInput, int timeoutMs) = 0;

protected:
    // Registered for the calling thread from construction to destruction.
    ProgramWait();
    virtual ~ProgramWait();

private:
    ProgramWait* m_outer = nullptr;
};

} // namespace platform::process
