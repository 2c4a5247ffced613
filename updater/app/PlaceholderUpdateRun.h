#pragma once
// Stands in for the update stages until they are built: a run fetches nothing,
// and "Fine" removes the run row and ends the program.
#include "updater/app/UpdateRun.h"

namespace tidewell {

struct ProgramState;

class PlaceholderUpdateRun : public UpdateRun {
public:
    explicit PlaceholderUpdateRun(ProgramState& state) : m_state(state) {}
    void start(FrmAggiornamento& wizard) override;
    void finish(FrmAggiornamento& wizard) override;
    void updateDatabases(FrmAggiornamento& wizard) override;
    void reportFailures(FrmAggiornamento& wizard) override;

private:
    ProgramState& m_state;
};

} // namespace tidewell
