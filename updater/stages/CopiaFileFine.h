#pragma once
// The final copy of an update run: the file of each fetched line that lies in the
// temp folder under its name goes to its place in the installation, and leaves
// the temp folder. Unpacked archives leave nothing there; a line whose place is
// the temp folder itself stays as it is.
#include <QString>
#include <QStringList>

namespace updater::stages {

void CopiaFileFine(const QString& programFolder, const QStringList& fetchedLines);

} // namespace updater::stages
