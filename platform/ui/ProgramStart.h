#pragma once
// What every program of the suite does once its application object exists:
// Qt's own texts (box buttons, file and input dialogs, context menus) read in
// Italian, and its windows carry the suite's program icon.
class QCoreApplication;

namespace platform::ui {

// Loads Qt's Italian translations into the application and, where it shows
// windows, sets the program icon. Returns false when the translations are not
// installed (the texts stay in English; the program goes on).
bool startProgram(QCoreApplication& application);

} // namespace platform::ui
