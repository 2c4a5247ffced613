/*
 * A modal progress window for a long job, fed through a JobState shared with the job's worker
 * thread. The worker writes done, total and text under the state's lock and marks them fresh. A
 * 100 ms timer on the window's thread copies them out only when fresh and also updates the elapsed
 * time. The stop button only sets the state's atomic stop flag, which the job polls. Esc and the
 * close box are ignored, so the window ends only when its owner deletes it.
 */
#include "platform/longjob/JobWindow.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMutexLocker>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace platform::longjob {

namespace {

// Often enough for a bar that moves smoothly, rarely enough to cost nothing.
constexpr int kRefreshMs = 100;

// Minutes are not wrapped into hours; 125000 ms gives 125 s, shown as "2:05".
QString elapsedText(qint64 ms)
{
    const qint64 seconds = ms / 1000;
    return QStringLiteral("Tempo trascorso: %1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

} // namespace

void JobState::set(int d, int t, const QString& s)
{
    QMutexLocker guard(&lock);
    done = d;
    total = t;
    // A null string keeps the previous text, so progress-only reports do not blank it; an empty
    // but non-null string clears it.
    if (!s.isNull())
        text = s;
    fresh = true;
}

JobWindow::JobWindow(QWidget* owner, const QString& caption, bool stoppable, std::shared_ptr<JobState> state)
    : QDialog(owner ? owner->window() : nullptr,
              Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      m_state(std::move(state))
{
    setObjectName(QStringLiteral("JobWindow"));
    setWindowTitle(caption);
    setWindowModality(Qt::ApplicationModal);

    m_text = new QLabel(this);
    m_text->setObjectName(QStringLiteral("jobText"));
    m_text->setWordWrap(true);
    m_text->setMinimumHeight(m_text->fontMetrics().lineSpacing() * 2);
    m_text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_bar = new QProgressBar(this);
    m_bar->setObjectName(QStringLiteral("jobBar"));
    // A 0..0 range shows the busy indicator until a report gives a positive total.
    m_bar->setRange(0, 0);
    m_elapsed = new QLabel(this);
    m_elapsed->setObjectName(QStringLiteral("jobElapsed"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_text);
    layout->addWidget(m_bar);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_elapsed, 1);
    if (stoppable) {
        m_stop = new QPushButton(QStringLiteral("Interrompi"), this);
        m_stop->setObjectName(QStringLiteral("stopButton"));
        // Without this, Enter in the dialog could press the stop button.
        m_stop->setAutoDefault(false);
        connect(m_stop, &QPushButton::clicked, this, &JobWindow::requestStop);
        bottom->addWidget(m_stop);
    }
    layout->addLayout(bottom);
    setMinimumWidth(440);

    m_clock.start();
    showElapsed();
    m_tick = new QTimer(this);
    m_tick->setInterval(kRefreshMs);
    connect(m_tick, &QTimer::timeout, this, [this] {
        refresh();
        showElapsed();
    });
    m_tick->start();
}

void JobWindow::refresh()
{
    int done = 0;
    int total = 0;
    QString shown;
    {
        QMutexLocker guard(&m_state->lock);
        // Nothing new since the last look, so the widgets are left untouched and no text is
        // redrawn.
        if (!m_state->fresh)
            return;
        m_state->fresh = false;
        done = m_state->done;
        total = m_state->total;
        shown = m_state->text;
    }
    m_text->setText(shown);
    if (total > 0) {
        m_bar->setRange(0, total);
        // Clamps stray values; done 12 of total 10 shows a full bar.
        m_bar->setValue(qBound(0, done, total));
    } else {
        m_bar->setRange(0, 0);
    }
}

void JobWindow::requestStop()
{
    // The flag is atomic, so the worker reads it without the lock; disabling the button makes a
    // second click impossible.
    m_state->stop = true;
    if (m_stop) {
        m_stop->setEnabled(false);
        m_stop->setText(QStringLiteral("Interruzione..."));
    }
}

void JobWindow::showElapsed()
{
    m_elapsed->setText(elapsedText(m_clock.elapsed()));
}

// Empty on purpose: Esc would otherwise close the dialog.
void JobWindow::reject() {}

void JobWindow::closeEvent(QCloseEvent* event) { event->ignore(); }

} // namespace platform::longjob
