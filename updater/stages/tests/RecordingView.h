/*
 * Implements the stages' wizard view as a recorder: each setter stores what it was given in a
 * public field that tests read back after a run. Some fields keep only the latest value, while
 * boldSteps, entryCaptions, percentages and selectedCompanies append on every call, so a test can
 * check the order of calls. Pressing Next only counts moves and, when onMove is set, runs it, so a
 * test can decide what Next does.
 */
#pragma once
// The wizard as the tests see it: every call of the stages recorded.
#include "updater/stages/WizardView.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QStringList>
#include <functional>

namespace stagestest {

using updater::stages::DownloadLabel;

class RecordingView : public updater::stages::WizardView {
public:
    int phase = 0;
    QList<int> boldSteps;
    QMap<int, QString> stepCaptions;
    int progressValue = 0;
    int progressMaximum = 0;
    QString overallCaption;
    QStringList entryCaptions;
    QHash<int, QString> labels; // by DownloadLabel
    QList<int> percentages;
    // Starts true, so a run that never calls setNextEnabled reads as enabled.
    bool nextEnabled = true;
    int moves = 0; // CmdAvanti_Click calls
    QString runDescription;
    QStringList companies;
    QList<int> selectedCompanies;
    int runRowDeletions = 0;
    bool ended = false;
    // While this is empty, CmdAvanti_Click only counts the press.
    std::function<void()> onMove; // what the wizard's Next does, when a test needs it

    void setPhase(int value) override { phase = value; }
    void setStepBold(int step) override { boldSteps << step; }
    void setStepCaption(int step, const QString& caption) override { stepCaptions[step] = caption; }
    void setProgressValue(int value) override { progressValue = value; }
    void setProgressMaximum(int maximum) override { progressMaximum = maximum; }
    void setOverallCaption(const QString& caption) override { overallCaption = caption; }
    void setEntryCaption(const QString& caption) override { entryCaptions << caption; }
    void setDownloadLabel(DownloadLabel label, const QString& text) override { labels[int(label)] = text; }
    void setPercentage(int percentage) override { percentages << percentage; }
    // Records nothing, so percentages keeps every value that was set, even after a clear.
    void clearPercentage() override {}
    void setNextEnabled(bool enabled) override { nextEnabled = enabled; }
    void CmdAvanti_Click() override;
    void setRunDescription(const QString& text) override { runDescription = text; }
    void clearCompanies() override { companies.clear(); }
    void addCompany(const QString& code) override { companies << code; }
    void selectCompany(int index) override { selectedCompanies << index; }
    void deleteRunRows() override { ++runRowDeletions; }
    void endProgram() override { ended = true; }
};

} // namespace stagestest
