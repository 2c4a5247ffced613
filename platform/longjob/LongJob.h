#pragma once
// Long work the user can see. While a LongJob lives, a small application-modal
// window over its owner says what is being done and how far ("Invio 3 di 12:
// Rossi Mario", "Pagina 120 di 352"), with the time gone by and, where stopping
// is safe, an "Interrompi" button; the wait cursor is on. The work itself runs
// as a child program (runProgram, on ProcessRun) or on a worker thread
// (runInThread) while the window's thread goes on running its event loop: the
// windows repaint, and input meant for any other window is refused by the
// modality, never queued for later. Code between two waits runs as usual on the
// window's thread and may call setText/setProgress.
//
// A job is also the ProgramWait of its thread: EseguiEAttendi called anywhere
// beneath it waits in this window.
#include "platform/process/ProcessRun.h"
#include "platform/process/ProgramWait.h"

#include <QByteArray>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QDialog;
class QEventLoop;
class QWidget;

namespace platform::longjob {

class JobWindow;
struct JobState;

// What work on a worker thread reports. Safe to call from any thread.
class Progress {
public:
    virtual ~Progress() = default;
    // done of total (total 0: no measure, the bar just moves) and what is being done.
    virtual void report(int done, int total, const QString& text) = 0;
    // True once the user asked to stop; the work ends after its current item.
    virtual bool stopRequested() const = 0;
};

class LongJob : public platform::process::ProgramWait {
public:
    enum class Stop {
        NotOffered,       // no button: the work must run to its end
        AfterCurrentItem, // "Interrompi": the work stops after its current item
    };

    // Shows the window at once over owner's window (none: over nothing).
    LongJob(QWidget* owner, const QString& caption, Stop stop = Stop::NotOffered);
    ~LongJob() override;
    LongJob(const LongJob&) = delete;
    LongJob& operator=(const LongJob&) = delete;

    // The innermost job of the window thread, if any.
    static LongJob* current();

    void setText(const QString& text);
    // done of total; total 0: no measure.
    void setProgress(int done, int total);
    // "Interrompi" was pressed (or stop() called): work stops after its item.
    bool stopRequested() const;
    // What "Interrompi" does, for a window that must end while its job runs.
    void stop();

    // Runs the program (never through a shell) and returns when it has ended;
    // timeoutMs < 0: no limit. Stopping does not end a program: the window
    // says it is still running until it does.
    platform::process::RunOutcome runProgram(const QString& program, const QStringList& arguments,
                                             const QByteArray& standardInput = {}, int timeoutMs = -1);

    // Runs work on a worker thread and returns when it has ended. What it
    // throws (platform::Error or another std::exception) is thrown again here.
    // work must touch no widget and no object of the window's thread.
    void runInThread(const std::function<void(Progress&)>& work);

    // The progress window, for tests and screenshots.
    QDialog* window() const;

    // ProgramWait
    platform::process::RunOutcome waitForProgram(const QString& program, const QStringList& arguments,
                                                 const QByteArray& standardInput, int timeoutMs) override;

private:
    // Puts the window above any modal window opened after it (the owner's own
    // dialog shown meanwhile), so that it and its button take input.
    void bringToFront();

    // Runs the window thread's event loop until ended(done) is called.
    void waitUntil(const bool& done);
    void ended(bool& done);

    std::shared_ptr<JobState> m_state;
    QPointer<JobWindow> m_window;
    LongJob* m_outer = nullptr;
    QEventLoop* m_loop = nullptr;
};

} // namespace platform::longjob
