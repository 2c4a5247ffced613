/*
 * Polls every 50 ms for a visible top-level widget named JobWindow. Each tick records the pair of
 * texts from its jobText and jobElapsed labels. Paint events are counted through an event filter
 * on the window and its children. The tick also clicks the other window, runs the first queued
 * action whose condition holds, and handles the stop press and the after-stop action. All of this
 * happens inside tick, so it runs only while an event loop dispatches the timer.
 */
#include "tests/support/JobWatch.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QTest>
#include <QWidget>
#include <QWindow>

JobWatch::JobWatch(QObject* parent) : QObject(parent)
{
    // Started at once: ticks before the window is shown find nothing and return early.
    m_timer.setInterval(50);
    connect(&m_timer, &QTimer::timeout, this, &JobWatch::tick);
    m_timer.start();
}

void JobWatch::atText(std::function<bool(const QString&)> when, std::function<void(QWidget*)> action)
{
    m_actions.append({std::move(when), std::move(action)});
}

QStringList JobWatch::mainTexts() const
{
    QStringList mains;
    for (const QString& seen : m_texts) {
        // Keeps the part before the first " | ", so "Copia | 00:03" and "Copia | 00:04" give
        // "Copia" once.
        const QString main = seen.section(QStringLiteral(" | "), 0, 0);
        if (!mains.contains(main))
            mains << main;
    }
    return mains;
}

bool JobWatch::eventFilter(QObject* watched, QEvent* event)
{
    // Only counts: returning the base result lets every paint go on.
    if (event->type() == QEvent::Paint)
        ++m_paints;
    return QObject::eventFilter(watched, event);
}

void JobWatch::tick()
{
    QWidget* window = nullptr;
    // When several matching windows are shown, the last one in the top-level list wins.
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->objectName() == QLatin1String("JobWindow") && top->isVisible())
            window = top;
    if (!window)
        return;
    // Filters are installed once per new window, on the children it has at that moment; a child
    // created later is not watched.
    if (window != m_window) {
        m_window = window;
        // Every child paints with the window: its labels and bar show the changes.
        for (QWidget* part : window->findChildren<QWidget*>())
            part->installEventFilter(this);
        window->installEventFilter(this);
    }
    ++m_ticksSeen;
    const auto* text = window->findChild<QLabel*>(QStringLiteral("jobText"));
    const auto* elapsed = window->findChild<QLabel*>(QStringLiteral("jobElapsed"));
    // A missing label leaves its side empty but keeps the separator, e.g. " | 00:02".
    const QString seen = (text ? text->text() : QString()) + QStringLiteral(" | ") + (elapsed ? elapsed->text() : QString());
    // Distinct texts only, in the order first seen.
    if (!m_texts.contains(seen))
        m_texts << seen;
    const QString main = text ? text->text() : QString();

    // m_other is a QPointer, so a deleted other window reads as null and is skipped.
    if (m_other && m_other->isVisible() && m_other->windowHandle()) {
        // Through the window system, as a user's click comes: a blocked window never gets it.
        QTest::mouseClick(m_other->windowHandle(), Qt::LeftButton, {}, m_other->rect().center());
        ++m_clicksSent;
    }
    // At most one action per tick: the first whose condition holds is taken out of the list before
    // it runs, so it never fires twice, and the next match waits for a later tick.
    for (qsizetype i = 0; i < m_actions.size(); ++i) {
        if (m_actions.at(i).when(main)) {
            const auto action = m_actions.takeAt(i).action;
            action(window);
            break;
        }
    }
    if (m_stopPressed && m_afterStop) {
        // Moved out and cleared before the call, so a tick reached while the action runs cannot
        // run it again.
        const auto action = std::move(m_afterStop);
        m_afterStop = nullptr;
        action(window);
    }
    // Pressed as a user can: while the window takes input (no other modal window above it).
    if (!m_stopPressed && m_stopWhen && m_stopWhen(main) && QApplication::activeModalWidget() == window) {
        if (auto* stop = window->findChild<QAbstractButton*>(QStringLiteral("stopButton"))) {
            // The button's centre is mapped into window coordinates because the click is sent to
            // the window's handle, not to the button.
            QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, stop->mapTo(window, stop->rect().center()));
            // Set only when the button was found, so a missing button is tried again on the next
            // tick.
            m_stopPressed = true;
        }
    }
}

OtherWindow::OtherWindow()
    : QPushButton(QStringLiteral("Altro"))
{
    resize(200, 80);
    show();
    connect(this, &QPushButton::clicked, this, [this] { ++m_clicks; });
}
