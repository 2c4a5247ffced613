#include "updater/zip/ZipDll.h"
#include "updater/zip/ParallelDeflate.h"
#include "updater/zip/ZipHandles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <cerrno>
#include <vector>

namespace updater::ZipDll {

namespace {

struct Item {
    QString path; // the file on disk; empty for a folder entry
    QString name; // the entry's name
};

// Info-ZIP's zip stores these as they are: they are compressed already.
bool storedAsIs(const QString& name)
{
    static const QStringList suffixes{QStringLiteral(".zip"), QStringLiteral(".Z"), QStringLiteral(".zoo"),
                                      QStringLiteral(".arc"), QStringLiteral(".lzh"), QStringLiteral(".arj")};
    for (const QString& suffix : suffixes) {
        if (name.endsWith(suffix, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

// The entry name of a path added with its folders: relative, without "." or "..",
// so that the archive extracts inside any folder.
QString pathName(const QString& path)
{
    QStringList parts = QDir::cleanPath(path).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    parts.removeAll(QStringLiteral("."));
    parts.removeAll(QStringLiteral(".."));
    return parts.join(QLatin1Char('/'));
}

QString joinName(const QString& folder, const QString& name)
{
    return folder.isEmpty() ? name : folder + QLatin1Char('/') + name;
}

class ItemList {
public:
    ItemList(const ZPOPT& options, const QString& archive)
        : m_junk(options.fJunkDir)
        , m_recurse(options.fRecurse)
        , m_root(options.szRootDir)
        , m_archive(QFileInfo(archive).canonicalFilePath())
    {
    }

    std::vector<Item> collect(const QString& fileSpec)
    {
        const QFileInfo top = m_root.isEmpty() ? QFileInfo(fileSpec) : QFileInfo(QDir(m_root), fileSpec);
        // Inside the root, the name is the path from it (the root itself has none).
        const QString given = m_root.isEmpty() ? fileSpec : QDir(m_root).relativeFilePath(top.absoluteFilePath());
        if (top.isFile()) {
            addFile(top, m_junk ? top.fileName() : pathName(given));
        } else if (top.isDir()) {
            const QString name = pathName(given);
            addFolder(name);
            if (m_recurse)
                walk(top.filePath(), name);
        }
        return std::move(m_items);
    }

private:
    void addFile(const QFileInfo& file, const QString& name)
    {
        // An archive written into a folder it packs would take itself in.
        if (!m_archive.isEmpty() && file.canonicalFilePath() == m_archive)
            return;
        m_items.push_back({file.absoluteFilePath(), name});
    }

    void addFolder(const QString& name)
    {
        if (!m_junk && !name.isEmpty())
            m_items.push_back({QString(), name + QLatin1Char('/')});
    }

    void walk(const QString& folder, const QString& name)
    {
        const QFileInfoList children = QDir(folder).entryInfoList(
            QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
        for (const QFileInfo& child : children) {
            const QString childName = joinName(name, child.fileName());
            if (child.isDir()) {
                // A folder that is a link may lead anywhere, back here included.
                if (child.isSymLink())
                    continue;
                addFolder(childName);
                walk(child.filePath(), childName);
            } else if (child.isFile()) {
                addFile(child, m_junk ? child.fileName() : childName);
            }
        }
    }

    bool m_junk;
    bool m_recurse;
    QString m_root;
    QString m_archive;
    std::vector<Item> m_items;
};

QString firstRepeatedName(const std::vector<Item>& items)
{
    QSet<QString> seen;
    for (const Item& item : items) {
        if (seen.contains(item.name))
            return item.name;
        seen.insert(item.name);
    }
    return {};
}

QString libzipError(zip_t* archive)
{
    return QString::fromUtf8(zip_error_strerror(zip_get_error(archive)));
}

// Adds one item to the open archive; false with libzip's error set on failure.
bool addItem(zip_t* archive, const Item& item, int level)
{
    const QByteArray name = item.name.toUtf8();
    if (item.path.isEmpty()) {
        // A folder entry already there stays as it is.
        return zip_dir_add(archive, name.constData(), ZIP_FL_ENC_UTF_8) >= 0
            || zip_error_code_zip(zip_get_error(archive)) == ZIP_ER_EXISTS;
    }
    const bool store = level == 0 || storedAsIs(item.name);
    zip_source_t* source = store ? zip_source_file(archive, QFile::encodeName(item.path).constData(), 0, -1)
                                 : parallelDeflateSource(archive, item.path, level);
    if (!source)
        return false;
    const zip_int64_t index = zip_file_add(archive, name.constData(), source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        zip_source_free(source);
        return false;
    }
    return zip_set_file_compression(archive, zip_uint64_t(index), store ? ZIP_CM_STORE : ZIP_CM_DEFLATE,
                                    store ? 0 : zip_uint32_t(level))
        == 0;
}

// What a failed write says; a full disk names the folder whose disk it is.
QString writeFailure(zip_t* archive, const QString& path)
{
    zip_error_t* error = zip_get_error(archive);
    if (zip_error_system_type(error) == ZIP_ET_SYS && zip_error_code_system(error) == ENOSPC)
        return QStringLiteral("%1: impossibile scrivere l'archivio, spazio esaurito sul disco della cartella \"%2\"")
            .arg(path, QFileInfo(path).absolutePath());
    return QStringLiteral("%1: impossibile scrivere l'archivio (%2)").arg(path, libzipError(archive));
}

int closeResult(zip_t* archive)
{
    switch (zip_error_code_zip(zip_get_error(archive))) {
    case ZIP_ER_OPEN:
    case ZIP_ER_NOENT:
        return ZE_OPEN;
    case ZIP_ER_READ:
        return ZE_READ;
    default:
        return ZE_WRITE;
    }
}

} // namespace

int VBZip32(const ZPOPT& options, const QString& archive, const QString& fileSpec, const QString& comment,
            ZipReport& report)
{
    const std::vector<Item> items = ItemList(options, archive).collect(fileSpec);
    if (items.empty()) {
        report.info = QStringLiteral("%1: niente da aggiungere (file non trovato)").arg(fileSpec);
        return ZE_NONE;
    }
    const QString repeated = firstRepeatedName(items);
    if (!repeated.isEmpty()) {
        report.info = QStringLiteral("%1: due file avrebbero lo stesso nome nell'archivio").arg(repeated);
        return ZE_PARMS;
    }

    int code = ZIP_ER_OK;
    ArchivePtr zip(zip_open(QFile::encodeName(archive).constData(), ZIP_CREATE | (options.fGrow ? 0 : ZIP_TRUNCATE),
                            &code));
    if (!zip) {
        zip_error_t error;
        zip_error_init_with_code(&error, code);
        report.info = QStringLiteral("%1: impossibile aprire l'archivio (%2)")
                          .arg(archive, QString::fromUtf8(zip_error_strerror(&error)));
        zip_error_fini(&error);
        return code == ZIP_ER_NOZIP || code == ZIP_ER_INCONS ? ZE_FORM : ZE_WRITE;
    }

    const int level = options.fLevel >= '0' && options.fLevel <= '9' ? options.fLevel - '0' : 6;
    for (const Item& item : items) {
        if (!addItem(zip.get(), item, level)) {
            report.info = QStringLiteral("%1: impossibile aggiungere il file (%2)").arg(item.path, libzipError(zip.get()));
            return ZE_OPEN;
        }
    }
    if (options.fComment) {
        const QByteArray text = comment.toUtf8();
        if (zip_set_archive_comment(zip.get(), text.constData(), zip_uint16_t(qMin(text.size(), 0xFFFF))) != 0) {
            report.info = QStringLiteral("%1: commento non valido (%2)").arg(archive, libzipError(zip.get()));
            return ZE_WRITE;
        }
    }
    // libzip writes a temporary file and renames it over the archive: a failure
    // on the way leaves the old archive as it was.
    if (zip_close(zip.get()) != 0) {
        report.info = writeFailure(zip.get(), archive);
        return closeResult(zip.get());
    }
    zip.release();
    for (const Item& item : items)
        report.added << item.name;
    return ZE_OK;
}

} // namespace updater::ZipDll
