#pragma once
// What the start-up's windows share with the program's start: its log and the
// "Runtime" command line.
#include <QLoggingCategory>
#include <QString>

// The start-up's log (warnings by default; QT_LOGGING_RULES
// "brixola.varello.startup.info=true" shows each step).
Q_DECLARE_LOGGING_CATEGORY(lcStartup)

namespace varello {

// The whole command line is "Runtime" (any letter case).
bool isRuntime(const QString& commandLine);

} // namespace varello
