#pragma once
// Where the console's installation is: the folder given on the command line, or
// the parent of the bin folder the program lies in.
#include <QString>
#include <optional>

namespace amministrazione {

// The command-line text when there is one (a trailing "/" added when missing);
// otherwise the parent of the program's folder when that folder's path holds
// "/bin" in any case; otherwise nothing. Ends in "/".
std::optional<QString> programFolderFor(const QString& commandLine, const QString& executableFolder);

} // namespace amministrazione
