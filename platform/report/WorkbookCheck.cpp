/*
 * Reads a written workbook back through libzip to tell whether it is whole, and explains a
 * shortfall by a full disk. workbookDefect opens the archive with a consistency check and reads
 * every entry to its end. It parses each .xml and .rels part for well-formedness and requires
 * xl/workbook.xml. Any failure becomes one Italian message through cutShort, which appends
 * workbookDiskReason; that function tests the workbook's folder before the temporary folder.
 */
#include "platform/report/WorkbookCheck.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>

#include <zip.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <sys/statvfs.h>

namespace platform::report {

namespace {

struct ZipCloser {
    // zip_discard closes the archive without writing anything back, which suits an archive opened
    // read-only.
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
struct EntryCloser {
    void operator()(zip_file_t* entry) const { zip_fclose(entry); }
};

bool full(const QByteArray& folder)
{
    struct statvfs st {};
    // Only a successful statvfs with no blocks left for unprivileged use counts as full; a folder
    // that cannot be queried reads as not full.
    return ::statvfs(folder.constData(), &st) == 0 && st.f_bavail == 0;
}

QString cutShort(const QString& file, const QString& part)
{
    return QStringLiteral("la parte \"%1\" del foglio di calcolo è vuota o incompleta%2")
        .arg(part, workbookDiskReason(file));
}

} // namespace

QByteArray workbookTemporaryFolder()
{
    return QFile::encodeName(QDir::tempPath());
}

QString workbookDiskReason(const QString& file)
{
    const QString noRoom = QString::fromLocal8Bit(std::strerror(ENOSPC));
    const QString folder = QFileInfo(file).absolutePath();
    // The workbook's own folder is named first and the temporary folder only when the first still
    // has room, so at most one reason is given.
    if (full(QFile::encodeName(folder)))
        return QStringLiteral(" (cartella %1: %2)").arg(folder, noRoom);
    if (full(workbookTemporaryFolder()))
        return QStringLiteral(" (cartella temporanea %1: %2)").arg(QDir::tempPath(), noRoom);
    return {};
}

QString workbookDefect(const QString& file)
{
    int error = 0;
    std::unique_ptr<zip_t, ZipCloser> archive(
        zip_open(QFile::encodeName(file).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &error));
    if (!archive) {
        zip_error_t why;
        // zip_open reports only an error code; a zip_error_t built from it gives libzip's text,
        // and it must be finalized after use.
        zip_error_init_with_code(&why, error);
        const QString text = QString::fromLocal8Bit(zip_error_strerror(&why));
        zip_error_fini(&why);
        return QStringLiteral("il foglio di calcolo scritto non si può rileggere: %1").arg(text);
    }
    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    bool hasWorkbook = false;
    for (zip_int64_t i = 0; i < count; ++i) {
        const QString name = QString::fromUtf8(zip_get_name(archive.get(), zip_uint64_t(i), 0));
        hasWorkbook = hasWorkbook || name == QLatin1String("xl/workbook.xml");
        std::unique_ptr<zip_file_t, EntryCloser> entry(zip_fopen_index(archive.get(), zip_uint64_t(i), 0));
        if (!entry)
            return cutShort(file, name);
        // Each entry is read whole, so a cut or corrupt compressed stream shows up as a negative
        // read below.
        QByteArray content;
        char block[65536];
        zip_int64_t n = 0;
        while ((n = zip_fread(entry.get(), block, sizeof block)) > 0)
            content.append(block, qsizetype(n));
        if (n < 0 || content.isEmpty()) // a checksum that does not match reads as an error
            return cutShort(file, name);
        if (name.endsWith(QLatin1String(".xml")) || name.endsWith(QLatin1String(".rels"))) {
            QXmlStreamReader xml(content);
            // The reader runs to the end only to learn whether the part is well-formed XML;
            // nothing is kept.
            while (!xml.atEnd())
                xml.readNext();
            if (xml.hasError())
                return cutShort(file, name);
        }
    }
    // This is checked after the loop, so a missing workbook part is reported only when every part
    // present read fine.
    if (!hasWorkbook)
        return cutShort(file, QStringLiteral("xl/workbook.xml"));
    return {};
}

} // namespace platform::report
