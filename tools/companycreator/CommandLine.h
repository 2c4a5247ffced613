#pragma once
// The creator's command line: the program folder, optionally followed by a comma
// and further text (the console passes "<folder>,Update").
#include <QString>
#include <QStringList>
#include <optional>

namespace fondaria {

// The folder is the joined arguments up to the first comma, trimmed, ending with
// a separator. No value for an empty command line: the program then ends at once.
std::optional<QString> folderFromCommandLine(const QStringList& arguments);

} // namespace fondaria
