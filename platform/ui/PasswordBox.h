#pragma once
// Every password box of the suite: what is typed shows as "*", whatever the
// style would draw.
class QLineEdit;

namespace platform::ui {

void makePasswordBox(QLineEdit* box);

} // namespace platform::ui
