/*
 * Implements the unzip entry point on libzip. It opens the archive read-only, then either reads
 * its comment, lists its entry names, or extracts the chosen entries through Extraction, depending
 * on options.nvflag and options.nzflag. Each path writes its text into the report and returns a
 * PK_ or IZ_ code; an archive that cannot be opened gives PK_NOZIP.
 */
#include "updater/zip/ArchiveEntry.h"
#include "updater/zip/EntryName.h"
#include "updater/zip/Extraction.h"
#include "updater/zip/ZipDll.h"
#include "updater/zip/ZipHandles.h"

#include <QFile>
#include <QFileInfo>

namespace updater::ZipDll {

namespace {

ArchivePtr openForReading(const QString& path, QString& info)
{
    // Anything but a regular file (a folder, a pipe that would block) is no archive.
    if (!QFileInfo(path).isFile()) {
        info = QStringLiteral("%1: archivio non trovato").arg(path);
        return {};
    }
    int code = ZIP_ER_OK;
    // zip_open writes its error code to `code` when it fails, and that code is turned into
    // libzip's text below.
    ArchivePtr archive(zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &code));
    if (!archive) {
        zip_error_t error;
        zip_error_init_with_code(&error, code);
        info = QStringLiteral("%1: non è un archivio zip leggibile (%2)")
                   .arg(path, QString::fromUtf8(zip_error_strerror(&error)));
        zip_error_fini(&error);
    }
    return archive;
}

int listEntries(zip_t* archive, UnzipReport& report)
{
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t index = 0; index < count; ++index)
        report.entries << entryName(archive, zip_uint64_t(index));
    return PK_OK;
}

int readComment(zip_t* archive, UnzipReport& report)
{
    int length = 0;
    // ZIP_FL_ENC_GUESS has libzip guess the comment's encoding and return it as UTF-8. The comment
    // also becomes the report's info text.
    const char* comment = zip_get_archive_comment(archive, &length, ZIP_FL_ENC_GUESS);
    if (comment && length > 0) {
        report.comment = QString::fromUtf8(comment, length);
        report.info = *report.comment;
    }
    return PK_OK;
}

int extract(zip_t* archive, const DCLIST& options, const QStringList& include, UnzipReport& report)
{
    std::vector<ArchiveEntry> chosen;
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t index = 0; index < count; ++index) {
        // Entries are matched by exact name. An empty include list chooses every entry.
        if (include.isEmpty() || include.contains(entryName(archive, zip_uint64_t(index))))
            chosen.push_back(ArchiveEntry::read(archive, zip_uint64_t(index)));
    }
    // Nothing chosen without a filter means an empty archive, which is only a warning. Nothing
    // chosen with a filter means the requested names were missing, which gives PK_FIND.
    if (chosen.empty() && include.isEmpty()) {
        report.info = QStringLiteral("%1: l'archivio è vuoto").arg(options.lpszZipFN);
        return PK_WARN;
    }
    if (chosen.empty()) {
        report.info = QStringLiteral("%1: voce non presente nell'archivio").arg(EntryName::printable(include.join(QStringLiteral(", "))));
        return PK_FIND;
    }
    return Extraction(archive, options.lpszExtractDir).run(chosen, report.info);
}

} // namespace

int VBUnZip32(const DCLIST& options, const QStringList& include, UnzipReport& report)
{
    const ArchivePtr archive = openForReading(options.lpszZipFN, report.info);
    if (!archive)
        return PK_NOZIP;
    if (options.nvflag)
        return options.nzflag ? readComment(archive.get(), report) : listEntries(archive.get(), report);
    return extract(archive.get(), options, include, report);
}

} // namespace updater::ZipDll
