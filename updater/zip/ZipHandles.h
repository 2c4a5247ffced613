#pragma once
// Owners of libzip handles: an archive opened here is never written back by
// accident (discarded, not closed) and an entry being read is always closed.
#include <zip.h>

#include <memory>

namespace updater::ZipDll {

struct ArchiveDiscard {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
using ArchivePtr = std::unique_ptr<zip_t, ArchiveDiscard>;

struct EntryClose {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};
using EntryFilePtr = std::unique_ptr<zip_file_t, EntryClose>;

} // namespace updater::ZipDll
