#pragma once
// The update wizard: a welcome page with the installed modules and the proxy
// settings, the page of the active-session gate, the progress page on which the
// update runs, and the last page with "Fine". While it is open a row of table
// Tidewell holds the main program's logins back.
#include "updater/stages/WizardView.h"

#include <QList>
#include <QPointer>
#include <QWidget>
#include <memory>

class QComboBox;
class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QTreeWidget;

namespace tidewell {

struct ProgramState;
class FrmProxy;
class UpdateRun;

class FrmAggiornamento : public QWidget, public updater::stages::WizardView {
    Q_OBJECT

public:
    FrmAggiornamento(ProgramState& state, std::unique_ptr<UpdateRun> run, QWidget* parent = nullptr);
    ~FrmAggiornamento() override;

    // Next; on the last page ("Fine") the finish sequence. Also called by the
    // stages that move the wizard on.
    void CmdAvanti_Click() override;
    void CmdIndietro_Click();
    void CmdAnnulla_Click();
    // Shows the page of the current page number.
    void Visualizza();
    // Starts an update run on the progress page.
    void AggiornaProgramma();
    void CmdConfigura_Click();
    void Command1_Click();
    void CmdAggiorna_Click();

    int page() const { return m_page; }
    // 0 at load, 1 while the list is fetched, 2 while archives are fetched.
    int phase() const { return m_phase; }
    void setPhase(int phase) override { m_phase = phase; }
    // Seconds without data after which a download stops.
    int idleTimeout() const { return m_idleTimeout; }
    ProgramState& state() { return m_state; }

    // What the update stages show on the progress and last pages.
    void setStepBold(int step) override;
    void setStepCaption(int step, const QString& caption) override;
    void setProgressValue(int value) override;
    void setProgressMaximum(int maximum) override;
    void setOverallCaption(const QString& caption) override;
    void setEntryCaption(const QString& caption) override;
    void setDownloadLabel(updater::stages::DownloadLabel label, const QString& text) override;
    void setPercentage(int percentage) override;
    void clearPercentage() override;
    void setNextEnabled(bool enabled) override;
    void setRunDescription(const QString& text) override;
    void clearCompanies() override;
    void addCompany(const QString& code) override;
    void selectCompany(int index) override;
    void deleteRunRows() override;
    void endProgram() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void Form_Load();
    void Form_Unload();
    // The run row of an earlier run that stopped halfway, told before this run replaces it.
    void reportInterruptedRun();
    QWidget* welcomePage();
    QWidget* gatePage();
    QWidget* progressPage();
    QWidget* lastPage();

    ProgramState& m_state;
    std::unique_ptr<UpdateRun> m_run;
    QStackedWidget* Fr;
    QTreeWidget* ListaModuli;
    QPushButton* CmdConfigura;
    QPushButton* Command1;
    QGroupBox* FProgress;
    QProgressBar* Picture1;
    QLabel* lblTaille;
    QLabel* lblRecu;
    QLabel* lblVitesse;
    QLabel* lblVitesseM;
    QGroupBox* Frame1;
    QProgressBar* Bar1;
    QLabel* lblTpasse;
    QLabel* lblTRestant;
    QList<QLabel*> Ls1;
    QComboBox* CmbAzienda;
    QPushButton* CmdAggiorna;
    QPushButton* CmdAnnulla;
    QPushButton* CmdIndietro;
    QPushButton* CmdAvanti;
    QPointer<FrmProxy> m_proxy;

    int m_page = 0;
    int m_phase = 0;
    int m_idleTimeout = 0;
    bool m_unloaded = false;
};

} // namespace tidewell
