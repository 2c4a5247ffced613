/*
 * Picks the installation folder. A non-empty command line is used as given. Otherwise the
 * executable's cleaned folder must contain "/bin", and its parent is used: "C:/Brx/bin" gives
 * "C:/Brx/".
 */
#include "console/src/ProgramFolder.h"

#include "platform/paths/Paths.h"

#include <QDir>
#include <QFileInfo>

namespace amministrazione {

std::optional<QString> programFolderFor(const QString& commandLine, const QString& executableFolder)
{
    if (!commandLine.isEmpty())
        return platform::paths::withTrailingSeparator(commandLine);
    const QString folder = QDir::cleanPath(executableFolder);
    if (!folder.contains(QLatin1String("/bin"), Qt::CaseInsensitive))
        return std::nullopt;
    return platform::paths::withTrailingSeparator(QFileInfo(folder).path());
}

} // namespace amministrazione
