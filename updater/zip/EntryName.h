#pragma once
// Entry names that may be extracted: plain "/"-separated names inside the folder.
#include <QString>
#include <QStringList>
#include <optional>

namespace updater::EntryName {

// The parts of the name when each is a plain name: not empty, not "." or "..",
// without "\", ":" or control characters (so no absolute path and no drive). A
// folder entry's one trailing "/" is allowed. Nothing for any other name.
std::optional<QStringList> plainSegments(const QString& name);

// The name as one line of text: control characters shown as "?".
QString printable(const QString& name);

} // namespace updater::EntryName
