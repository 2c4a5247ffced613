/*
 * Rewrites an ODT archive in memory with libzip. The bytes are copied into a buffer source and the
 * archive is opened on it. styles.xml is replaced by one holding only the page layout, and the
 * manifest gets a styles.xml entry if it lacks one. On close, libzip writes the new archive back
 * into that same source, which is then read out whole. An extra reference keeps the source alive
 * past zip_close.
 */
#include "platform/report/OdtPage.h"

#include "platform/errors/Error.h"

#include <QMarginsF>
#include <QRectF>

#include <zip.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace platform::report {

namespace {

using platform::Error;

[[noreturn]] void failed(const char* what)
{
    throw Error(Error::PathNotFound, QStringLiteral("Impossibile impostare la pagina del documento: %1.")
                                         .arg(QString::fromUtf8(what)));
}

// QString::number ignores the locale, so 210 gives "210.00mm" with a dot.
QString mm(double value)
{
    return QString::number(value, 'f', 2) + QStringLiteral("mm");
}

// fullRect already follows the orientation, so width and height come out swapped in landscape. The
// master page Standard points at the layout pm1.
QByteArray stylesXml(const QPageLayout& page)
{
    const QRectF full = page.fullRect(QPageLayout::Millimeter);
    const QMarginsF margins = page.margins(QPageLayout::Millimeter);
    const bool landscape = page.orientation() == QPageLayout::Landscape;
    return QStringLiteral(
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<office:document-styles xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
               "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
               "xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\" office:version=\"1.2\">"
               "<office:automatic-styles><style:page-layout style:name=\"pm1\">"
               "<style:page-layout-properties fo:page-width=\"%1\" fo:page-height=\"%2\" "
               "style:print-orientation=\"%3\" fo:margin-top=\"%4\" fo:margin-bottom=\"%5\" fo:margin-left=\"%6\" "
               "fo:margin-right=\"%7\"/></style:page-layout></office:automatic-styles>"
               "<office:master-styles><style:master-page style:name=\"Standard\" style:page-layout-name=\"pm1\"/>"
               "</office:master-styles></office:document-styles>\n")
        .arg(mm(full.width()), mm(full.height()),
             landscape ? QStringLiteral("landscape") : QStringLiteral("portrait"), mm(margins.top()),
             mm(margins.bottom()), mm(margins.left()), mm(margins.right()))
        .toUtf8();
}

// Reads one entry whole: zip_stat must report its size, and a short read counts as failure.
QByteArray entry(zip_t* archive, const char* name)
{
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat(archive, name, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE))
        failed(name);
    // zip_fclose runs on every exit, including the throws below.
    std::unique_ptr<zip_file_t, decltype(&zip_fclose)> file(zip_fopen(archive, name, 0), &zip_fclose);
    if (!file)
        failed(name);
    QByteArray bytes(qsizetype(stat.size), Qt::Uninitialized);
    if (zip_fread(file.get(), bytes.data(), stat.size) != zip_int64_t(stat.size))
        failed(name);
    return bytes;
}

void put(zip_t* archive, const char* name, const QByteArray& bytes)
{
    // The archive reads the bytes when it is closed: they outlive it in the caller.
    zip_source_t* source = zip_source_buffer(archive, bytes.constData(), zip_uint64_t(bytes.size()), 0);
    if (!source)
        failed(name);
    // ZIP_FL_OVERWRITE replaces an entry of the same name. When adding fails, the archive has not
    // taken the source, so it is freed here.
    if (zip_file_add(archive, name, source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8) < 0) {
        zip_source_free(source);
        failed(name);
    }
}

} // namespace

QByteArray withOdtPage(const QByteArray& odt, const QPageLayout& page)
{
    zip_error_t error;
    zip_error_init(&error);
    // The source owns its copy of the archive and receives the new one at the close.
    void* copy = std::malloc(size_t(qMax<qsizetype>(odt.size(), 1)));
    if (!copy)
        failed("memoria esaurita");
    std::memcpy(copy, odt.constData(), size_t(odt.size()));
    // The argument 1 makes the source free copy when the source itself is freed.
    zip_source_t* source = zip_source_buffer_create(copy, zip_uint64_t(odt.size()), 1, &error);
    if (!source) {
        std::free(copy);
        zip_error_fini(&error);
        failed("archivio non leggibile");
    }
    std::unique_ptr<zip_source_t, decltype(&zip_source_free)> keptSource(source, &zip_source_free);
    // The extra reference outlives the one that zip_open_from_source takes and zip_close releases,
    // so the source can still be read after the close. keptSource drops the last reference on
    // return.
    zip_source_keep(source);
    zip_t* archive = zip_open_from_source(source, 0, &error);
    zip_error_fini(&error);
    if (!archive)
        failed("archivio non leggibile");

    const QByteArray styles = stylesXml(page);
    QByteArray manifest;
    try {
        manifest = entry(archive, "META-INF/manifest.xml");
        // An existing entry is left as it is. Otherwise one is inserted just before the last
        // closing manifest tag.
        if (!manifest.contains("manifest:full-path=\"styles.xml\"")) {
            const qsizetype end = manifest.lastIndexOf("</manifest:manifest>");
            if (end < 0)
                failed("manifesto non valido");
            manifest.insert(end, " <manifest:file-entry manifest:media-type=\"text/xml\" "
                                 "manifest:full-path=\"styles.xml\"/>\n");
        }
        // styles and manifest are locals of this function because libzip reads their bytes only at
        // zip_close.
        put(archive, "styles.xml", styles);
        put(archive, "META-INF/manifest.xml", manifest);
    } catch (...) {
        zip_discard(archive);
        throw;
    }
    if (zip_close(archive) != 0) {
        zip_discard(archive);
        failed("archivio non scritto");
    }

    zip_stat_t stat;
    zip_stat_init(&stat);
    // After the close the source holds the written archive; it is reopened to read its size and
    // bytes from the start.
    if (zip_source_stat(source, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE) || zip_source_open(source) != 0)
        failed("archivio non scritto");
    QByteArray result(qsizetype(stat.size), Qt::Uninitialized);
    const zip_int64_t read = zip_source_read(source, result.data(), stat.size);
    zip_source_close(source);
    if (read != zip_int64_t(stat.size))
        failed("archivio non scritto");
    return result;
}

} // namespace platform::report
