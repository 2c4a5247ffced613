#pragma once
#include <QString>

namespace torbackup {

// Adds the file, or every file below the folder, to the archive (created when
// missing) at level 6, without folder names; entries already compressed (".zip")
// are stored as they are. Returns the zip wrapper's result (0 = done) and, when
// asked, what it reported.
int ComprimiFile(const QString& fileSpec, const QString& archive, QString* report = nullptr);

} // namespace torbackup
