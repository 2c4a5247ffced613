#pragma once
// What the stages of an update run show on the wizard and ask of it: the controls
// of its progress page, its Next button, the company list of its last page and
// the run row. The wizard implements it; the tests record it.
#include "updater/stages/DownloadSettings.h"

#include <QString>

namespace updater::stages {

class WizardView {
public:
    virtual ~WizardView() = default;

    // The run's phase: 1 while the list is fetched, 2 while archives are.
    virtual void setPhase(int phase) = 0;

    // Progress page.
    virtual void setStepBold(int step) = 0;                          // Ls1(step)
    virtual void setStepCaption(int step, const QString& caption) = 0;
    virtual void setProgressValue(int value) = 0;                    // Bar1
    virtual void setProgressMaximum(int maximum) = 0;
    virtual void setOverallCaption(const QString& caption) = 0;      // Frame1
    virtual void setEntryCaption(const QString& caption) = 0;        // FProgress
    virtual void setDownloadLabel(DownloadLabel label, const QString& text) = 0; // lblTaille, lblRecu, ...
    virtual void setPercentage(int percentage) = 0;                  // Picture1
    virtual void clearPercentage() = 0;                              // Picture1 cleared
    virtual void setNextEnabled(bool enabled) = 0;                   // CmdAvanti
    // The run moves the wizard on: no update to fetch, or the final copy done.
    virtual void CmdAvanti_Click() = 0;

    // Last page and the run row.
    virtual void setRunDescription(const QString& text) = 0;         // the run row's descrizione, when it exists
    virtual void clearCompanies() = 0;                               // CmbAzienda
    virtual void addCompany(const QString& code) = 0;
    virtual void selectCompany(int index) = 0;                       // selected and repainted
    virtual void deleteRunRows() = 0;                                // every row of table Tidewell
    virtual void endProgram() = 0;                                   // the finish ends the program at once
};

// The program-wide flags of the updater, kept by the program: all-ok cleared by
// the first failed installation, structure set when the reference structure
// database arrived.
struct UpdateFlags {
    bool& allOk;
    bool& structure;
};

} // namespace updater::stages
