/*
 * Places windows in their screen's free area. centreOnScreen first sizes the window to its
 * contents, then fitOnScreen caps the size to the room left after the frame and centres the frame.
 */
#include "platform/ui/WindowPlacement.h"

#include <QScreen>
#include <QWidget>

namespace platform::ui {

void centreOnScreen(QWidget* window)
{
    window->adjustSize();
    fitOnScreen(window);
}

void fitOnScreen(QWidget* window)
{
    const QScreen* screen = window->screen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    // The frame the window manager adds is not known before the window is shown.
    const QSize frame = window->frameGeometry().size() - window->size();
    const QSize room = area.size() - frame;
    if (window->width() > room.width() || window->height() > room.height()) {
        window->setMinimumSize(window->minimumSize().boundedTo(room));
        window->resize(window->size().boundedTo(room));
    }
    const QSize outer = window->size() + frame;
    // With an area 1920 wide and an outer width of 2000 that could not shrink, (1920 − 2000) / 2
    // is negative, so qMax keeps the window at area.x().
    window->move(area.x() + qMax(0, (area.width() - outer.width()) / 2),
                 area.y() + qMax(0, (area.height() - outer.height()) / 2));
}

} // namespace platform::ui
