#pragma once
// What the drivers of the real session under a display share.
#include <QDeadlineTimer>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <optional>

class QWidget;

namespace drivertest {

// The visible top-level window of that object name; none: nullptr.
QWidget* visibleWindow(const char* name);

template <typename T>
T* visibleWindow(const char* name)
{
    return qobject_cast<T*>(visibleWindow(name));
}

// The whole screen into a PNG file (ImageMagick's import); a failure is told on
// standard error with the driver's name.
void takeScreenshot(const QString& file, const char* driver);

// The operator's steps, one after the other: each is polled until it reports
// that it is done. A step that opens a modal window starts it from a fresh
// event, so the steps after it run inside the window's loop.
struct Step {
    const char* name;
    std::function<bool()> run;
};

class Script : public QObject {
public:
    Script(const char* driver, QList<Step> steps);

private:
    void tick();

    const char* m_driver;
    QList<Step> m_steps;
    qsizetype m_next = 0;
    bool m_running = false;
    QTimer m_timer;
};

// True once `ms` milliseconds passed since the first call with this timer.
bool after(std::optional<QDeadlineTimer>& since, int ms);

} // namespace drivertest
