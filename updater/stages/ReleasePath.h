#pragma once
// Paths an update list gives: relative to the program folder, "\" or "/" between
// names. Only plain names are taken, so nothing a list says reaches outside the
// installation.
#include <QString>
#include <QStringList>
#include <optional>

namespace updater::stages {

// The names of the path (one leading "\" or "/" allowed); nullopt when it has none
// or one is empty, "." or "..", holds a ":" (a drive, a stream) or a NUL.
std::optional<QStringList> releaseSegments(const QString& path);

} // namespace updater::stages
