#pragma once
// The release stamp beside the update list ("<list>.stamp", signed like the list):
// one line holding the release's number, which only grows from one release to the
// next. A number below the last one accepted is an old release served again.
#include <QString>
#include <QtGlobal>
#include <optional>

namespace updater::stages {

// The number of a stamp file; nullopt when the file is not one line of digits.
std::optional<quint64> readReleaseStamp(const QString& file);

// True when `release` is older than the last one accepted (none kept: never).
bool isRollback(quint64 release, std::optional<quint64> lastAccepted);

} // namespace updater::stages
