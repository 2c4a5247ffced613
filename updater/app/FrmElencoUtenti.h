#pragma once
// The active-session gate: lists the workstation sessions still active, every
// 3 seconds, and closes by itself when none is left and no other program holds
// the system database. The administrator may mark every session closed, or end
// the updater.
#include <QDialog>

class QLabel;
class QPushButton;
class QTimer;
class QTreeWidget;

namespace tidewell {

struct ProgramState;

class FrmElencoUtenti : public QDialog {
    Q_OBJECT

public:
    // The result of exec() when the administrator ended the updater here.
    static constexpr int kEndProgram = 2;
    static constexpr int kIntervalMs = 3000;

    FrmElencoUtenti(ProgramState& state, QWidget* parent = nullptr);

    void Timer1_Timer();
    void CmdChiudi_Click();
    void CmdAvanti_Click();
    int ticks() const { return m_ticks; }

    // Every close but the updater's end runs the close test first and stays open
    // when it fails.
    void done(int result) override;

private:
    // Proves that no other program holds the system database: releases the
    // updater's own hold, tries the lock exclusively, then holds it shared again
    // and reopens the run table. False (after its box) when another program holds it.
    bool closeTest();

    ProgramState& m_state;
    QTreeWidget* ListaMacchine;
    QLabel* LabAttive;
    QPushButton* CmdChiudi;
    QPushButton* CmdAvanti;
    QTimer* Timer1;
    int m_ticks = 0;
    bool m_testing = false; // the close test (and its box) is under way
};

} // namespace tidewell
