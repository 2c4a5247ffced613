#pragma once
// Watches a long job's window from a timer inside the event loop, as a user
// would see it: whether it repainted, which texts it showed, whether a click on
// another window got through, and presses "Interrompi" when asked.
#include <QList>
#include <QObject>
#include <QPointer>
#include <QPushButton>
#include <QStringList>
#include <QTimer>
#include <functional>

class QWidget;

class JobWatch : public QObject {
public:
    explicit JobWatch(QObject* parent = nullptr);

    // Each time the window is found, once it is shown, the other window gets
    // one left click from the window system (refused clicks vanish).
    void clickOn(QWidget* other) { m_other = other; }
    // Presses "Interrompi" the first time the window's text satisfies when.
    void stopWhen(std::function<bool(const QString& text)> when) { m_stopWhen = std::move(when); }
    // Runs action (a screenshot) once, the first time the text satisfies when;
    // each call adds one.
    void atText(std::function<bool(const QString& text)> when, std::function<void(QWidget* window)> action);
    // Runs action once, at the first tick after "Interrompi" was pressed.
    void afterStop(std::function<void(QWidget* window)> action) { m_afterStop = std::move(action); }

    // What it saw: the window's paint events, the distinct texts (the main
    // text and the elapsed line, joined by " | "), the ticks that found it.
    int paints() const { return m_paints; }
    QStringList texts() const { return m_texts; }
    QStringList mainTexts() const;
    int ticksSeen() const { return m_ticksSeen; }
    bool stopPressed() const { return m_stopPressed; }
    int clicksSent() const { return m_clicksSent; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void tick();

    QTimer m_timer;
    QPointer<QWidget> m_window;
    QPointer<QWidget> m_other;
    std::function<bool(const QString&)> m_stopWhen;
    struct Action {
        std::function<bool(const QString&)> when;
        std::function<void(QWidget*)> action;
    };
    QList<Action> m_actions;
    std::function<void(QWidget*)> m_afterStop;
    int m_paints = 0;
    int m_ticksSeen = 0;
    int m_clicksSent = 0;
    bool m_stopPressed = false;
    QStringList m_texts;
};

// Another window of the program, shown beside a long job: counts the clicks
// that reach it (none should, while the job runs).
class OtherWindow : public QPushButton {
public:
    OtherWindow();
    int clicks() const { return m_clicks; }

private:
    int m_clicks = 0;
};
