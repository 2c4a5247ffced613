#pragma once
// The update stages behind the wizard: the signed download, the comparison, the
// installation and the finish, shown on the wizard's own controls.
#include "updater/app/UpdateRun.h"
#include "updater/stages/DownloadSettings.h"

#include <memory>
#include <optional>

namespace updater::stages {
class UpdateRun;
}

namespace tidewell {

struct ProgramState;

class StagesUpdateRun : public UpdateRun {
public:
    explicit StagesUpdateRun(ProgramState& state);
    ~StagesUpdateRun() override;

    void start(FrmAggiornamento& wizard) override;
    void finish(FrmAggiornamento& wizard) override;
    void updateDatabases(FrmAggiornamento& wizard) override;
    void reportFailures(FrmAggiornamento& wizard) override;

    // The downloads' timers; by default a second and the wizard's idle timeout.
    void setTimings(const updater::stages::DownloadTimings& timings) { m_timings = timings; }

private:
    // The stages of this wizard, made at their first use.
    updater::stages::UpdateRun& stages(FrmAggiornamento& wizard);

    ProgramState& m_state;
    std::unique_ptr<updater::stages::UpdateRun> m_stages;
    std::optional<updater::stages::DownloadTimings> m_timings;
};

} // namespace tidewell
