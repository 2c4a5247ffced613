#include "tools/companycreator/CommandLine.h"

#include "platform/paths/Paths.h"
#include "platform/process/Process.h"

namespace fondaria {

// Reads the program folder from the command line: the text before its first comma, trimmed and
// ending with a separator, or no value when empty.
std::optional<QString> folderFromCommandLine(const QStringList& arguments)
{
    const QString text = platform::process::commandLineText(arguments);
    if (text.isEmpty())
        return std::nullopt;
    return platform::paths::withTrailingSeparator(text.section(u',', 0, 0).trimmed());
}

} // namespace fondaria
