/*
 * Helpers shared by scripted drivers. They find a shown top-level window by object name and
 * capture the screen with an external command. Script polls its steps in order on a 200 ms timer
 * and moves on only when the current step returns true. after() measures a delay from its own
 * first call by creating the deadline lazily.
 */
#include "shell/tests/DriverParts.h"

#include "platform/process/Process.h"

#include <QApplication>
#include <QWidget>

#include <cstdio>

namespace drivertest {

QWidget* visibleWindow(const char* name)
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->objectName() == QLatin1String(name) && window->isVisible())
            return window;
    }
    return nullptr;
}

void takeScreenshot(const QString& file, const char* driver)
{
    const int code = platform::process::runAndWait(QStringLiteral("/usr/bin/import"),
                                                   {QStringLiteral("-window"), QStringLiteral("root"), file}, 60000);
    if (code != 0)
        std::fprintf(stderr, "%s: import ended with %d\n", driver, code);
}

Script::Script(const char* driver, QList<Step> steps) : m_driver(driver), m_steps(std::move(steps))
{
    m_timer.setInterval(200);
    connect(&m_timer, &QTimer::timeout, this, &Script::tick);
    m_timer.start();
}

void Script::tick()
{
    // The m_running guard keeps a tick that is delivered from a nested event loop inside
    // step.run() from starting another step. Once the last step is done, every tick returns here.
    if (m_running || m_next >= m_steps.size())
        return;
    m_running = true;
    const Step& step = m_steps.at(m_next);
    if (step.run()) {
        std::fprintf(stderr, "%s: %s\n", m_driver, step.name);
        ++m_next;
    }
    m_running = false;
}

bool after(std::optional<QDeadlineTimer>& since, int ms)
{
    if (!since)
        since = QDeadlineTimer(ms);
    return since->hasExpired();
}

} // namespace drivertest
