/*
 * Makes a widget run an action on the release of Return or Enter. A filter owned by the box
 * swallows both the press and the release, and fires only on a release that follows a press the
 * box itself received.
 */
#include "platform/ui/EnterRelease.h"

#include <QEvent>
#include <QKeyEvent>
#include <QWidget>

namespace platform::ui {

namespace {

class EnterReleaseFilter : public QObject {
public:
    // Parented to the box, so the filter and its action are deleted with the box.
    EnterReleaseFilter(QWidget* box, std::function<void()> action) : QObject(box), m_action(std::move(action)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Events other than key presses and releases pass on unchanged.
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
            return QObject::eventFilter(watched, event);
        const auto* key = static_cast<QKeyEvent*>(event);
        // Other keys and auto-repeat events reach the box as usual.
        if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) || key->isAutoRepeat())
            return QObject::eventFilter(watched, event);
        if (event->type() == QEvent::KeyPress) {
            m_pressed = true;
        } else if (m_pressed) {
            m_pressed = false;
            m_action();
        }
        // Both the press and the release are consumed, so Enter never reaches the box's own
        // handling.
        return true;
    }

private:
    std::function<void()> m_action;
    bool m_pressed = false;
};

} // namespace

void onEnterReleased(QWidget* box, std::function<void()> action)
{
    // The box takes ownership of the filter through its parent, so the caller keeps no pointer.
    box->installEventFilter(new EnterReleaseFilter(box, std::move(action)));
}

} // namespace platform::ui
