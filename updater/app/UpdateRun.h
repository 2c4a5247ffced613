#pragma once
// The stages of an update that the wizard starts and finishes: the download of
// the list and of the archives, the comparison with the installation, the
// installation in place, and the finish sequence. The wizard knows only this.
namespace tidewell {

class FrmAggiornamento;

class UpdateRun {
public:
    virtual ~UpdateRun() = default;
    // Fetches the update list; each stage starts the next, and the last one moves
    // the wizard on (FrmAggiornamento::CmdAvanti_Click).
    virtual void start(FrmAggiornamento& wizard) = 0;
    // "Fine": update batch, structure upgrade of the companies, run row removed,
    // failure report; ends the program.
    virtual void finish(FrmAggiornamento& wizard) = 0;
    // "Aggiorna Database": the companies' structure upgrades.
    virtual void updateDatabases(FrmAggiornamento& wizard) = 0;
    // The wizard's unload after a failed unpack: the failure report.
    virtual void reportFailures(FrmAggiornamento& wizard) = 0;
};

} // namespace tidewell
