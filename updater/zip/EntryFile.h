#pragma once
// Writes one entry's data as a file: into a temporary file beside it first,
// renamed over the old file only once complete. A link at the target is replaced,
// never followed; a failure leaves the old file and no temporary file.
#include <zip.h>

#include <QString>
#include <optional>
#include <sys/types.h>
#include <ctime>

namespace updater::ZipDll {

struct EntryFileResult {
    enum Status {
        Written,
        WrittenWithoutTime, // written, but its time or permissions could not be set
        ReadFailed,         // the entry's data (zipError: libzip's code)
        WriteFailed,        // the disk is full, the file too large, ...
        CreateFailed,       // no temporary file could be made
        ReplaceFailed       // the target is a folder, or cannot be replaced
    };
    Status status = Written;
    int zipError = ZIP_ER_OK;
    QString detail; // the system's or libzip's description
};

// `name` in the open folder `folderFd`. An existing regular file keeps its
// permissions, and its owner and group where the system lets it; a new one gets
// `newMode`. The modification (and access) time is
// `mtime` when known.
EntryFileResult writeEntryFile(int folderFd, const QString& name, zip_file_t* data, mode_t newMode,
                               std::optional<time_t> mtime);

} // namespace updater::ZipDll
