#pragma once
// Where the suite's windows open.
class QWidget;

namespace platform::ui {

// Sizes the window to its contents and centres it on its screen (see fitOnScreen).
void centreOnScreen(QWidget* window);
// Centres the window, at its present size, in its screen's free area; a window
// larger than that area is made as small as the area, as far as its contents
// allow, and never opens above or left of it.
void fitOnScreen(QWidget* window);

} // namespace platform::ui
