#include "platform/ui/WindowPlacement.h"

#include <QScreen>
#include <QWidget>

namespace platform::ui {

void centreOnScreen(QWidget* window)
{
    window->adjustSize();
    if (const QScreen* screen = window->screen()) {
        const QRect area = screen->geometry();
        window->move(area.x() + (area.width() - window->width()) / 2,
                     area.y() + (area.height() - window->height()) / 2);
    }
}

} // namespace platform::ui
