/*
 * Implements UpdateRun with no stages. Starting only logs; finishing removes the run rows, reports
 * failures when allOk is false, and ends the program with 0.
 */
#include "updater/app/PlaceholderUpdateRun.h"

#include "platform/errors/Error.h"
#include "updater/app/ModTidewell.h"
#include "updater/app/ProgramState.h"
#include "updater/app/UpdaterTables.h"

namespace tidewell {

void PlaceholderUpdateRun::start(FrmAggiornamento&)
{
    qCInfo(lcTidewell) << "update run started: no stages to run";
}

void PlaceholderUpdateRun::finish(FrmAggiornamento& wizard)
{
    try {
        // A failed delete is only logged, so the program still ends.
        deleteRunRows(m_state);
    } catch (const platform::Error& e) {
        qCWarning(lcTidewell).noquote() << "run row:" << e.numberAndDescription();
    }
    if (!m_state.allOk)
        reportFailures(wizard);
    m_state.endProgram(0);
}

void PlaceholderUpdateRun::updateDatabases(FrmAggiornamento&) {}

void PlaceholderUpdateRun::reportFailures(FrmAggiornamento&) {}

} // namespace tidewell
