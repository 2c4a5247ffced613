#pragma once
// What extraction needs to know of one entry of an open archive.
#include <zip.h>

#include <QString>
#include <optional>
#include <sys/types.h>
#include <ctime>

namespace updater::ZipDll {

struct ArchiveEntry {
    enum Kind { File, Folder, Link, Other };

    zip_uint64_t index = 0;
    QString name;
    Kind kind = File;
    mode_t mode = 0644;           // a new file's permissions: the entry's, without setuid/setgid/sticky
    std::optional<time_t> mtime;  // the entry's modification time
    bool encrypted = false;

    static ArchiveEntry read(zip_t* archive, zip_uint64_t index);
};

// The entry's name as text (UTF-8, or CP437 for names without the UTF-8 flag).
QString entryName(zip_t* archive, zip_uint64_t index);

} // namespace updater::ZipDll
