/*
 * Shows a JobWindow while work runs and keeps the caller's thread serving events. A job either
 * waits for an external program or runs a function on a worker thread, spinning a nested event
 * loop until a completion callback marks it done. A shared JobState carries progress and the stop
 * request between worker and window. Jobs nest per thread: the constructor pushes itself onto
 * innermostJob and the destructor pops it, so current() returns the innermost live job.
 * Destruction restores the cursor, deletes the window and hands activation back to the owner.
 */
#include "platform/longjob/LongJob.h"

#include "platform/longjob/JobWindow.h"

#include <QApplication>
#include <QCursor>
#include <QEventLoop>
#include <QGuiApplication>
#include <QMutexLocker>
#include <QScreen>
#include <QThread>
#include <exception>

namespace platform::longjob {

using platform::process::RunOutcome;

namespace {

// Per-thread top of the job stack; each job keeps the previous top in m_outer.
thread_local LongJob* innermostJob = nullptr;

// Progress of work on the worker thread, handed on to the window through the state.
class ThreadProgress : public Progress {
public:
    explicit ThreadProgress(std::shared_ptr<JobState> state) : m_state(std::move(state)) {}
    // Runs on the worker and only stores into the state under its lock; the window picks it up on
    // its next tick.
    void report(int done, int total, const QString& text) override { m_state->set(done, total, text); }
    bool stopRequested() const override { return m_state->stop; }

private:
    std::shared_ptr<JobState> m_state;
};

void centreOver(QWidget* window, const QWidget* owner)
{
    // Sizes the window first so the width and height used to centre it are final.
    window->adjustSize();
    QRect area;
    if (owner && owner->isVisible())
        area = owner->window()->frameGeometry();
    else if (const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen())
        area = screen->availableGeometry();
    if (area.isValid())
        window->move(area.center() - QPoint(window->width() / 2, window->height() / 2));
}

} // namespace

LongJob::LongJob(QWidget* owner, const QString& caption, Stop stop)
    : m_state(std::make_shared<JobState>()), m_outer(innermostJob)
{
    innermostJob = this;
    // A stop button is offered only for Stop::AfterCurrentItem.
    m_window = new JobWindow(owner, caption, stop == Stop::AfterCurrentItem, m_state);
    centreOver(m_window, owner);
    // Paired with restoreOverrideCursor in the destructor, so nested jobs stack and unstack
    // cursors.
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    m_window->show();
}

LongJob::~LongJob()
{
    QGuiApplication::restoreOverrideCursor();
    // The owner takes input again as after any dialog over it, also where no
    // window manager hands the activation back.
    QPointer<QWidget> owner = m_window ? m_window->parentWidget() : nullptr;
    // Read before deletion, since deleting the window changes which window is active.
    const bool wasActive = m_window && m_window->isActiveWindow();
    delete m_window.data();
    if (wasActive && owner && owner->isVisible())
        owner->activateWindow();
    // Only the innermost job pops; innermostJob then returns to the job that was current when this
    // one was made.
    if (innermostJob == this)
        innermostJob = m_outer;
}

LongJob* LongJob::current() { return innermostJob; }

QDialog* LongJob::window() const { return m_window.data(); }

void LongJob::setText(const QString& text)
{
    {
        QMutexLocker guard(&m_state->lock);
        m_state->text = text;
        m_state->fresh = true;
    }
    // Calls refresh directly, which is meant for the window's thread, so these setters belong on
    // that thread; worker code reports through Progress instead.
    if (m_window)
        m_window->refresh();
}

void LongJob::setProgress(int done, int total)
{
    {
        QMutexLocker guard(&m_state->lock);
        m_state->done = done;
        m_state->total = total;
        m_state->fresh = true;
    }
    if (m_window)
        m_window->refresh();
}

bool LongJob::stopRequested() const { return m_state->stop; }

// Without a window the flag is set directly, so stopRequested still turns true.
void LongJob::stop()
{
    if (m_window)
        m_window->requestStop();
    else
        m_state->stop = true;
}

void LongJob::bringToFront()
{
    if (!m_window)
        return;
    // Another modal window opened later would otherwise keep input.
    if (QApplication::activeModalWidget() != m_window) {
        // Shown again, it is the newest modal window: the one that takes input.
        m_window->hide();
        m_window->show();
    }
    m_window->raise();
}

void LongJob::waitUntil(const bool& done)
{
    bringToFront();
    // Already done: no loop is entered, so the quit from ended cannot be missed.
    if (done)
        return;
    QEventLoop loop;
    // Saving the outer loop lets waits nest; ended quits whichever loop is innermost now.
    QEventLoop* outer = m_loop;
    m_loop = &loop;
    loop.exec();
    m_loop = outer;
}

void LongJob::ended(bool& done)
{
    done = true;
    if (m_loop)
        m_loop->quit();
}

RunOutcome LongJob::runProgram(const QString& program, const QStringList& arguments, const QByteArray& standardInput,
                               int timeoutMs)
{
    platform::process::ProcessRun run;
    RunOutcome outcome;
    bool done = false;
    // The lambda writes to the locals by reference, and its context is run, so the connection ends
    // when run leaves scope.
    QObject::connect(&run, &platform::process::ProcessRun::finished, &run, [&](const RunOutcome& end) {
        outcome = end;
        this->ended(done);
    });
    run.start(program, arguments, timeoutMs, {}, standardInput);
    waitUntil(done);
    return outcome;
}

RunOutcome LongJob::waitForProgram(const QString& program, const QStringList& arguments,
                                   const QByteArray& standardInput, int timeoutMs)
{
    return runProgram(program, arguments, standardInput, timeoutMs);
}

void LongJob::runInThread(const std::function<void(Progress&)>& work)
{
    std::exception_ptr failure;
    ThreadProgress progress(m_state);
    bool done = false;
    // Exceptions cannot cross threads, so the worker captures any failure and it is rethrown on
    // the caller's thread after the join.
    QThread* worker = QThread::create([&] {
        try {
            work(progress);
        } catch (...) {
            failure = std::current_exception();
        }
    });
    // The QThread object lives on the caller's thread, so finished is delivered to this lambda
    // there, through the event loop that waitUntil runs.
    QObject::connect(worker, &QThread::finished, worker, [&] { ended(done); });
    worker->start();
    waitUntil(done);
    // finished can arrive before the thread has fully stopped; waiting first makes the delete
    // safe.
    worker->wait();
    delete worker;
    // Shows the worker's last report, which may have come after the final timer tick.
    if (m_window)
        m_window->refresh();
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace platform::longjob
