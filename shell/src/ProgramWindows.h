#pragma once
// Unloading the program's windows by name, and the end of the program.
#include <QString>
#include <functional>

class QWidget;

namespace varello {

// Closes every top-level window with that object name. A window closed here
// knows it is closed by the program (unloadedByProgram) and asks nothing.
void unloadWindow(const QString& objectName);
void unloadWindow(QWidget* window);
bool unloadedByProgram(const QWidget* window);

// Sizes the window to its contents and centres it on its screen.
void centreWindow(QWidget* window);

// Ends the program at once with that exit code: nothing of the caller runs
// after it. Tests replace the ending (the replacement returns).
void endProgram(int exitCode = 0);
using EndProgramHandler = std::function<void(int)>;
EndProgramHandler setEndProgramHandler(EndProgramHandler handler);

} // namespace varello
