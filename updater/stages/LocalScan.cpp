/*
 * Walks the program folder depth first and builds one local line per entry, counting entries and
 * entered folders as it goes. FindFilesAPI creates a Scan, starts it at the root with the relative
 * path "\" and moves its result out. In each folder the entries come sorted by name, ignoring
 * case. One pass picks the folders to enter and a second writes the lines; only then is each
 * picked folder entered. The progress callback is called once per entry in each pass.
 */
#include "updater/stages/LocalScan.h"

#include "platform/paths/Paths.h"

#include <QDir>
#include <QFileInfo>

namespace updater::stages {

namespace {

bool isSkippedFolderName(const QString& name)
{
    // Whole names only, ignoring case, and at any depth: a folder named "backup" anywhere below is
    // not entered.
    for (const char* skipped : {"Documenti", "Backup", "Export", "rid", "ditte"}) {
        if (name.compare(QLatin1String(skipped), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

bool isBelowSkippedPath(const QString& relativePath)
{
    // Substring tests on the relative path, with "\" on both sides, so only whole names match:
    // "\temp" itself is listed, while "\temp\a.log" is not.
    for (const char* skipped : {"\\Morla\\Morla\\2", "\\documenti\\", "\\Quenar\\ditte\\", "\\export\\", "\\temp\\",
                                "\\rid\\", "\\Backup\\"}) {
        if (relativePath.contains(QLatin1String(skipped), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

class Scan {
public:
    Scan(const QString& programFolder, const QString& dateFormat, const ScanProgress& progress)
        : m_folderText(backslashForm(programFolder))
        , m_dateFormat(dateFormat)
        , m_progress(progress)
    {
    }

    // `relative` is the folder below the program folder in "\" form, ending with "\".
    void folder(const QString& native, const QString& relative)
    {
        const QFileInfoList entries =
            QDir(native).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                       QDir::Name | QDir::IgnoreCase);
        QList<QFileInfo> below;
        // One counter serves both passes; the first wraps it at 200 and the second at 1000.
        int counter = 0;
        for (const QFileInfo& entry : entries) {
            tick(counter, 200);
            // A link to a folder counts as a folder but is not entered; the second pass still
            // lists it with size 0.
            if (entry.isDir() && !entry.isSymLink() && !isSkippedFolderName(entry.fileName())) {
                below << entry;
                ++m_result.folders;
            }
        }
        for (const QFileInfo& entry : entries) {
            tick(counter, 1000);
            // Every entry is counted, folders and skipped ones included.
            ++m_result.files;
            const QString path = relative + entry.fileName();
            if (isBelowSkippedPath(path))
                continue;
            const qint64 size = entry.isDir() ? 0 : entry.size();
            // The relative path loses its leading "\" because the folder text already ends with
            // one.
            m_result.lines << localLine(m_folderText, path.mid(1), size, entry.lastModified().toUTC().date(),
                                        m_dateFormat);
        }
        for (const QFileInfo& entry : below)
            folder(entry.filePath(), relative + entry.fileName() + QLatin1Char('\\'));
    }

    // The result is moved out, so the Scan is empty after the call.
    ScanResult take() { return std::move(m_result); }

private:
    void tick(int& counter, int maximum)
    {
        // Going past the maximum starts again at 0: with 200, the 201st call reports 0.
        if (++counter > maximum)
            counter = 0;
        if (m_progress)
            m_progress(counter, maximum);
    }

    QString m_folderText;
    QString m_dateFormat;
    // Held by reference: the callback must outlive the Scan, as FindFilesAPI's parameter does.
    const ScanProgress& m_progress;
    ScanResult m_result;
};

} // namespace

QString backslashForm(const QString& programFolder)
{
    return QString(platform::paths::withTrailingSeparator(programFolder)).replace(QLatin1Char('/'), QLatin1Char('\\'));
}

QString localLine(const QString& folderText, const QString& relativePath, qint64 size, const QDate& day,
                  const QString& dateFormat)
{
    // The size is cut to its low 32 bits and read as signed: 3000000000 bytes give -1294967296,
    // and 4294967296 bytes give 0.
    return folderText + relativePath + QLatin1Char(',') + QString::number(qint32(quint32(quint64(size))))
        + QLatin1Char(',') + day.toString(dateFormat) + QLatin1Char(',');
}

ScanResult FindFilesAPI(const QString& programFolder, const QString& dateFormat, const ScanProgress& progress)
{
    Scan scan(programFolder, dateFormat, progress);
    scan.folder(programFolder, QStringLiteral("\\"));
    return scan.take();
}

} // namespace updater::stages
