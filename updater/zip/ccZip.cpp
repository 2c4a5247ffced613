/*
 * Wraps one archive path and sends each operation through the ZipDll drivers. Init lists an
 * existing archive with VBUnZip32 in two passes: names into Col, then the comment. AddFile builds
 * ZPOPT from Level, Comm and RootDir for VBZip32, and Decompress passes the destination to
 * VBUnZip32. Test reads every entry itself through libzip. Every driver call runs while a SetZip
 * guard is held; a refused guard gives ZE_LOGIC or PK_ERR with the refusal text. AddFile appends
 * to the info text, while the other operations set it anew.
 */
#include "updater/zip/ccZip.h"
#include "updater/zip/ZipDll.h"
#include "updater/zip/ZipHandles.h"

#include <QFile>
#include <QFileInfo>

#include <vector>

namespace updater {

using namespace ZipDll;

void ccZip::Init(const QString& archive)
{
    m_col.clear();
    m_keyed.clear();
    m_name = archive;
    // A missing path or a folder is not listed: Col stays empty, and Comm and the info text keep
    // their earlier values. m_name is still set, so a later AddFile can create the archive.
    if (QFileInfo(archive).isFile()) {
        const SetZip current;
        if (!current.accepted()) {
            m_info = SetZip::refusal();
        } else {
            DCLIST options;
            options.lpszZipFN = archive;
            options.nvflag = true;
            UnzipReport listing;
            VBUnZip32(options, {}, listing);
            m_col = listing.entries;

            // Only a comment the archive has becomes Comm: nothing carries over
            // to the next operation.
            options.nzflag = true;
            UnzipReport comment;
            VBUnZip32(options, {}, comment);
            if (comment.comment)
                m_comm = *comment.comment;
            m_info = comment.info;
        }
    }
    // The level is reset even when nothing was listed, so a caller's setLevel only counts after
    // Init.
    m_level = 6;
}

int ccZip::AddFile(const QString& fileSpec, bool recurse, bool junk)
{
    const SetZip current;
    if (!current.accepted()) {
        m_info += SetZip::refusal();
        return ZE_LOGIC;
    }
    ZPOPT options;
    options.fRecurse = recurse;
    options.fJunkDir = junk;
    options.fGrow = true;
    options.fComment = !m_comm.isEmpty();
    // The level's first digit: 10 compresses at 1.
    options.fLevel = QString::number(m_level).at(0).toLatin1();
    options.szRootDir = m_rootDir;

    ZipReport report;
    const int result = VBZip32(options, m_name, fileSpec, m_comm, report);
    addNamesByKey(report.added);
    // Names are joined with no separator: adding a.txt and then b.txt appends "a.txt" and "b.txt",
    // giving "a.txtb.txt".
    m_info += report.added.join(QString()) + report.info;
    return result;
}

QString ccZip::GetFile(int index) const
{
    // Indexes are one-based: with three names, 1 gives m_col[0], 3 gives m_col[2], and 0 or 4 give
    // "".
    return index >= 1 && index <= Count() ? m_col.at(index - 1) : QString();
}

int ccZip::Decompress(const QString& folder, const QString& name)
{
    // This check runs before the info text is cleared and before the guard, so no archive is
    // opened and the previous info text stays.
    if (folder.isEmpty())
        return PK_WARN;
    m_info.clear();
    const SetZip current;
    if (!current.accepted()) {
        m_info = SetZip::refusal();
        return PK_ERR;
    }
    DCLIST options;
    options.lpszZipFN = m_name;
    options.lpszExtractDir = folder;
    UnzipReport report;
    const int result = VBUnZip32(options, name.isEmpty() ? QStringList() : QStringList{name}, report);
    m_info = report.info;
    return result;
}

int ccZip::Test()
{
    m_info.clear();
    if (!QFileInfo(m_name).isFile()) {
        m_info = QStringLiteral("%1: archivio non trovato").arg(m_name);
        return PK_NOZIP;
    }
    int code = ZIP_ER_OK;
    // ZIP_CHECKCONS asks libzip for stricter consistency checks on open. The handle is discarded,
    // never written back.
    const ArchivePtr archive(zip_open(QFile::encodeName(m_name).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code));
    if (!archive) {
        zip_error_t error;
        zip_error_init_with_code(&error, code);
        m_info = QStringLiteral("%1: non è un archivio zip leggibile (%2)")
                     .arg(m_name, QString::fromUtf8(zip_error_strerror(&error)));
        zip_error_fini(&error);
        return PK_NOZIP;
    }
    std::vector<char> buffer(1 << 16);
    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    for (zip_int64_t index = 0; index < count; ++index) {
        const char* name = zip_get_name(archive.get(), zip_uint64_t(index), ZIP_FL_ENC_GUESS);
        const QString entry = name ? QString::fromUtf8(name) : QString::number(index);
        // libzip checks the CRC when an entry is read to its end.
        const EntryFilePtr data(zip_fopen_index(archive.get(), zip_uint64_t(index), 0));
        // A failed open starts read at -1, so the loop is skipped and the message below takes the
        // archive's error instead of the entry's.
        zip_int64_t read = data ? 0 : -1;
        while (data && (read = zip_fread(data.get(), buffer.data(), buffer.size())) > 0) {
        }
        if (read < 0) {
            m_info = QStringLiteral("%1: la voce \"%2\" è danneggiata (%3)")
                         .arg(m_name, entry,
                              QString::fromUtf8(data ? zip_file_strerror(data.get()) : zip_strerror(archive.get())));
            return PK_ERR;
        }
    }
    return PK_OK;
}

void ccZip::addNamesByKey(const QStringList& names)
{
    // Names listed by Init carry no key. With a.txt listed, adding a.txt appends a second a.txt,
    // and a later add of a.txt is skipped.
    for (const QString& name : names) {
        if (m_keyed.contains(name))
            continue;
        m_keyed.insert(name);
        m_col << name;
    }
}

} // namespace updater
