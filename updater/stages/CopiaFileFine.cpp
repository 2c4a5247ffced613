#include "updater/stages/CopiaFileFine.h"
#include "updater/stages/ListFile.h"
#include "updater/stages/ReleasePath.h"

#include "platform/paths/Paths.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace updater::stages {

namespace {

bool sameFile(const QString& a, const QString& b)
{
    const QString first = QFileInfo(a).canonicalFilePath();
    return !first.isEmpty() && first == QFileInfo(b).canonicalFilePath();
}

// The copy replaces the destination whole, or leaves it as it was.
bool copyOver(const QString& source, const QString& destination)
{
    QFile in(source);
    QSaveFile out(destination);
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly))
        return false;
    while (!in.atEnd()) {
        const QByteArray chunk = in.read(1 << 20);
        if (chunk.isEmpty() || out.write(chunk) != chunk.size()) {
            out.cancelWriting();
            return false;
        }
    }
    return out.commit();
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
        if (copyOver(source, destination))
            QFile::remove(source);
    }
}

} // namespace updater::stages
