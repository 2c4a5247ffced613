/*
 * Moves the files fetched into temp to their places in the installation. For each fetched line
 * with an allowed release path, the temp file named by the path's last segment is copied whole
 * over its destination and then deleted from temp. A line whose temp file is absent, as for an
 * unpacked archive, is skipped.
 */
#include "updater/stages/CopiaFileFine.h"
#include "updater/stages/ListFile.h"
#include "updater/stages/ReleasePath.h"

#include "platform/paths/Paths.h"
#include "platform/paths/WholeFile.h"

#include <QFile>
#include <QFileInfo>

namespace updater::stages {

namespace {

bool sameFile(const QString& a, const QString& b)
{
    const QString first = QFileInfo(a).canonicalFilePath();
    // A canonical path is empty for a file that does not exist, so a missing destination counts as
    // a different file. The check stops a line whose place is temp itself from copying a file onto
    // itself and then deleting it.
    return !first.isEmpty() && first == QFileInfo(b).canonicalFilePath();
}

} // namespace

void CopiaFileFine(const QString& programFolder, const QStringList& fetchedLines)
{
    for (const QString& line : fetchedLines) {
        const auto segments = releaseSegments(relativePathOf(line));
        if (!segments)
            continue;
        const QString source = platform::paths::resolve(programFolder, QStringLiteral("temp/") + segments->last());
        const QString destination = platform::paths::resolve(programFolder, segments->join(QLatin1Char('/')));
        if (!QFileInfo(source).isFile() || sameFile(source, destination))
            continue;
        // the destination is replaced whole, or left as it was
        if (platform::paths::copyWholeFile(source, destination))
            QFile::remove(source);
    }
}

} // namespace updater::stages
