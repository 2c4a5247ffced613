/*
 * Reads one libzip entry into an ArchiveEntry: name, kind, permission bits, encryption and
 * modification time. The kind starts from a trailing slash in the name. The external attributes
 * then refine it: Unix type bits when the entry was made on Unix, only the DOS folder bit
 * otherwise. The time comes from libzip's stat and is replaced by the UTC extended timestamp field
 * when one carries a modification time.
 */
#include "updater/zip/ArchiveEntry.h"

#include <sys/stat.h>

namespace updater::ZipDll {

namespace {

constexpr zip_uint16_t kExtendedTimestamp = 0x5455;
constexpr zip_uint32_t kDosFolderAttribute = 0x10;

// The UTC time of the extended timestamp field (flags byte, then the modification
// time when flag bit 0 is set), first in the central directory, then in the local header.
std::optional<time_t> extendedTimestamp(zip_t* archive, zip_uint64_t index)
{
    // The central directory is checked first; the first usable field wins.
    for (const zip_flags_t where : {ZIP_FL_CENTRAL, ZIP_FL_LOCAL}) {
        zip_uint16_t length = 0;
        const zip_uint8_t* field =
            zip_file_extra_field_get_by_id(archive, index, kExtendedTimestamp, 0, &length, where);
        // Needs the flags byte plus four time bytes, with bit 0 set. The value is little-endian:
        // bytes 10 27 00 00 give 10000 seconds.
        if (field && length >= 5 && (field[0] & 1)) {
            const quint32 seconds = quint32(field[1]) | quint32(field[2]) << 8 | quint32(field[3]) << 16
                | quint32(field[4]) << 24;
            return time_t(seconds);
        }
    }
    return std::nullopt;
}

} // namespace

QString entryName(zip_t* archive, zip_uint64_t index)
{
    const char* name = zip_get_name(archive, index, ZIP_FL_ENC_GUESS);
    // A null name becomes an empty QString.
    return name ? QString::fromUtf8(name) : QString();
}

ArchiveEntry ArchiveEntry::read(zip_t* archive, zip_uint64_t index)
{
    ArchiveEntry entry;
    entry.index = index;
    entry.name = entryName(archive, index);
    const bool namedAsFolder = entry.name.endsWith(QLatin1Char('/'));
    entry.kind = namedAsFolder ? Folder : File;

    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(archive, index, 0, &system, &attributes) == 0) {
        if (system == ZIP_OPSYS_UNIX) {
            // Unix archives keep st_mode in the upper 16 bits.
            const mode_t unixMode = attributes >> 16;
            switch (unixMode & S_IFMT) {
            // With no type bits, the name-based kind stays, so "dir/" with type 0 remains a
            // Folder.
            case 0:
            case S_IFREG:
                break;
            case S_IFDIR:
                entry.kind = Folder;
                break;
            case S_IFLNK:
                entry.kind = Link;
                break;
            default:
                entry.kind = Other;
            }
            // Only nonzero permission bits replace the default 0644, and the mask drops setuid,
            // setgid and sticky.
            if (unixMode & 0777)
                entry.mode = unixMode & 0777;
        } else if (attributes & kDosFolderAttribute) {
            entry.kind = Folder;
        }
    }

    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(archive, index, 0, &stat) == 0) {
        // Encrypted only when the method field is valid and not ZIP_EM_NONE.
        entry.encrypted = (stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE;
        // libzip reads the DOS time as local time, as the DOS time is meant.
        if (stat.valid & ZIP_STAT_MTIME)
            entry.mtime = stat.mtime;
    }
    // The extended timestamp, when present, overrides the stat time.
    if (const auto utc = extendedTimestamp(archive, index))
        entry.mtime = utc;
    return entry;
}

} // namespace updater::ZipDll
