/*
 * Defines the start-up log, warnings and above by default, and the whole-line Runtime test.
 */
#include "shell/src/Startup.h"

Q_LOGGING_CATEGORY(lcStartup, "brixola.varello.startup", QtWarningMsg)

namespace varello {

bool isRuntime(const QString& commandLine)
{
    return commandLine.compare(QLatin1String("Runtime"), Qt::CaseInsensitive) == 0;
}

} // namespace varello
