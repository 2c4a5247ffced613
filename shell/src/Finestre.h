#pragma once
// Unloading the program's windows by name, and the end of the program.
#include <QString>
#include <functional>

class QWidget;

namespace varello {

// Closes every top-level window with that object name. A window closed here
// knows it is closed by the program (scaricataDalProgramma) and asks nothing.
void ScaricaFinestra(const QString& objectName);
void ScaricaFinestra(QWidget* window);
bool scaricataDalProgramma(const QWidget* window);

// Sizes the window to its contents and centres it on its screen.
void CentraFinestra(QWidget* window);

// Ends the program at once with that exit code: nothing of the caller runs
// after it. Tests replace the ending (the replacement returns).
void FineProgramma(int exitCode = 0);
using FineProgrammaHandler = std::function<void(int)>;
FineProgrammaHandler setFineProgrammaHandler(FineProgrammaHandler handler);

} // namespace varello
