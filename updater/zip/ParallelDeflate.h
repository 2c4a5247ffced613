#pragma once
// A libzip source that gives a file's contents already deflated, compressed in
// blocks on every core. Each block is primed with the 32 KB of input before it
// and ends on a byte boundary, so the blocks join into one deflate stream that
// any unzip reads, and nearly as small as one compressed in a single pass.
#include <QString>

#include <zip.h>

namespace updater::ZipDll {

// The source for `file` at `level` (1-9), for an entry whose compression is set
// to ZIP_CM_DEFLATE: libzip then writes the stream as it comes. Null with the
// archive's error set when no source can be made.
zip_source_t* parallelDeflateSource(zip_t* archive, const QString& file, int level);

} // namespace updater::ZipDll
