#pragma once
// The console's start: the command line kept, the login window shown.
#include <QString>
#include <QStringList>

namespace amministrazione {

struct ProgramState;

// Keeps the command-line text and the program's own folder, and shows the login
// window, which runs the start-up on its timer. False after an error box.
bool Main(ProgramState& state, const QStringList& arguments, const QString& executableFolder);

} // namespace amministrazione
