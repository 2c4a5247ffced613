#pragma once
// Every password box of the suite: what is typed shows as "*", whatever the
// style would draw.
class QLineEdit;
class QString;

namespace platform::ui {

void makePasswordBox(QLineEdit* box);

// What a password box shows for a password that is stored: never the stored
// value itself (a hash, an encrypted text).
const QString& storedPasswordMask();

} // namespace platform::ui
