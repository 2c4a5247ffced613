/*
 * Adapts the wizard's UpdateRun interface to the stage runner. One runner is built lazily at the
 * first call, from the program folder and the run flags, and is reused after that.
 */
#include "updater/app/StagesUpdateRun.h"

#include "updater/app/FrmAggiornamento.h"
#include "updater/app/ProgramState.h"
#include "updater/stages/ErrorFile.h"
#include "updater/stages/UpdateRun.h"

namespace tidewell {

StagesUpdateRun::StagesUpdateRun(ProgramState& state)
    : m_state(state)
{
}

StagesUpdateRun::~StagesUpdateRun() = default;

updater::stages::UpdateRun& StagesUpdateRun::stages(FrmAggiornamento& wizard)
{
    if (!m_stages) {
        m_stages = std::make_unique<updater::stages::UpdateRun>(
            m_state.percorso, updater::stages::UpdateFlags{m_state.allOk, m_state.structureArrived}, wizard);
    }
    return *m_stages;
}

void StagesUpdateRun::start(FrmAggiornamento& wizard)
{
    updater::stages::UpdateRun& run = stages(wizard);
    // The proxy values in force now: the proxy window may have changed them.
    run.setProxy({m_state.proxy.useProxy, m_state.proxy.address, m_state.proxy.port, m_state.proxy.wait});
    // Timings set on this object beforehand take precedence; otherwise the download timeout comes
    // from the wizard's idle timeout.
    if (m_timings) {
        run.setTimings(*m_timings);
    } else {
        updater::stages::DownloadTimings timings;
        timings.timeoutTicks = wizard.idleTimeout();
        run.setTimings(timings);
    }
    run.AggiornaProgramma();
}

void StagesUpdateRun::finish(FrmAggiornamento& wizard)
{
    stages(wizard).Fine();
}

void StagesUpdateRun::updateDatabases(FrmAggiornamento& wizard)
{
    stages(wizard).CmdAggiorna_Click();
}

void StagesUpdateRun::reportFailures(FrmAggiornamento&)
{
    // The failure report is read from the program folder; the wizard argument is not used.
    updater::stages::showFailureReport(m_state.percorso);
}

} // namespace tidewell
