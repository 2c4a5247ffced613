#pragma once
// The Enter key of a password box, as the suite's login windows answer it.
#include <functional>

class QWidget;

namespace platform::ui {

// Runs the action when Enter (either key) is released in the box after it was
// pressed there: the Enter that closes a box the action opened is released in the
// box too, and must not run the action again. Enter does nothing else in the box.
void onEnterReleased(QWidget* box, std::function<void()> action);

} // namespace platform::ui
