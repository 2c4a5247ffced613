#include "platform/process/ProgramWait.h"

namespace platform::process {

namespace {

thread_local ProgramWait* innermost = nullptr;

} // namespace

ProgramWait* ProgramWait::current() { return innermost; }

ProgramWait::ProgramWait() : m_outer(innermost) { innermost = this; }

ProgramWait::~ProgramWait()
{
    // Nested waits end in reverse order; one that ends out of order is unlinked.
    if (innermost == this) {
        innermost = m_outer;
        return;
    }
    for (ProgramWait* w = innermost; w; w = w->m_outer)
        if (w->m_outer == this) {
            w->m_outer = m_outer;
            return;
        }
}

} // namespace platform::process
