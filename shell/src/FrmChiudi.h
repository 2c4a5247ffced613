#pragma once
// The close window: in 20 steps of 300 ms it lets the module windows close
// themselves, deletes the simulated companies, empties the scratch folder,
// closes the main window, writes the closing row of the access log, releases
// the host object and ends the program.
#include <QDialog>
#include <memory>

class QLabel;
class QListWidget;
class QProgressBar;
class QTimer;

namespace varello {

struct ProgramState;

// A window of a timed sequence: once started it runs to its last step. Esc and
// the window's own close button do nothing; only the program closes it.
class SequenceWindow : public QDialog {
    Q_OBJECT

public:
    using QDialog::QDialog;

public slots:
    void reject() override {}

protected:
    void closeEvent(QCloseEvent* event) override;
};

class FrmChiudi : public SequenceWindow {
    Q_OBJECT

public:
    explicit FrmChiudi(ProgramState& state, QWidget* parent = nullptr);
    ~FrmChiudi() override;

    // One step of the sequence (tests call it directly).
    void Timer1_Timer();
    int step() const { return m_step; }

private:
    void Form_Load();
    void emptyScratchFolder();
    void writeClosingRow();
    void releaseHost();

    ProgramState& m_state;
    QLabel* Label1;
    QProgressBar* Bar1;
    QTimer* Timer1;
    QListWidget* File1;
    int m_step = 0;
    // The host object once the program has let go of it; it goes with the last
    // module window (the plug-ins' references kept it alive in the suite).
    std::unique_ptr<QObject> m_releasedHost;
};

// The logout window: closes the main window, then shows the login again.
// Nothing in the program opens it.
class FrmChiusura : public SequenceWindow {
    Q_OBJECT

public:
    explicit FrmChiusura(ProgramState& state, QWidget* parent = nullptr);
    void Timer1_Timer();

private:
    ProgramState& m_state;
    QProgressBar* Bar1;
    QTimer* Timer1;
    int m_step = 0;
};

// The notice that the administration closed the session. Nothing shows it.
class FmbAttenzione : public QDialog {
    Q_OBJECT

public:
    explicit FmbAttenzione(QWidget* parent = nullptr);
};

} // namespace varello
