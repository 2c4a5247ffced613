#pragma once
// The window of a long job: what is being done, a bar, the time gone by and,
// where offered, "Interrompi". It cannot be closed by the user; its job deletes it.
#include <QDialog>
#include <QElapsedTimer>
#include <QMutex>
#include <QString>
#include <atomic>
#include <memory>

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

namespace platform::longjob {

// What the job's two threads share: the latest progress and the stop request.
struct JobState {
    mutable QMutex lock;
    int done = 0;
    int total = 0;
    QString text;
    bool fresh = false; // changed since the window last showed it
    std::atomic<bool> stop{false};

    void set(int d, int t, const QString& s);
};

class JobWindow : public QDialog {
    Q_OBJECT

public:
    JobWindow(QWidget* owner, const QString& caption, bool stoppable, std::shared_ptr<JobState> state);

    // Shows what the state holds now (the window's thread only).
    void refresh();
    // Presses "Interrompi".
    void requestStop();

    QLabel* text() const { return m_text; }
    QProgressBar* bar() const { return m_bar; }
    QLabel* elapsed() const { return m_elapsed; }
    QPushButton* stopButton() const { return m_stop; }

    void reject() override; // Esc does not end a job

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void showElapsed();

    std::shared_ptr<JobState> m_state;
    QLabel* m_text = nullptr;
    QProgressBar* m_bar = nullptr;
    QLabel* m_elapsed = nullptr;
    QPushButton* m_stop = nullptr;
    QTimer* m_tick = nullptr;
    QElapsedTimer m_clock;
};

} // namespace platform::longjob
