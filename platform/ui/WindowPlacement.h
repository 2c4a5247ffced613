#pragma once
// Where the suite's windows open.
class QWidget;

namespace platform::ui {

// Sizes the window to its contents and centres it on its screen.
void centreOnScreen(QWidget* window);

} // namespace platform::ui
