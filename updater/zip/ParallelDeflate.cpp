/*
 * Provides a libzip source callback that hands libzip a file's contents as raw deflate data,
 * compressed in parallel runs. Each run reads up to one block per thread and splits it into blocks
 * of up to 1 MiB. Each block is primed with the 32 KB of input before it and compressed on its own
 * thread. The outputs are joined in order and the CRCs are combined, while a sliding window
 * carries over into the next run. Source keeps the whole state and answers libzip's commands: OPEN
 * resets the stream, READ drains m_output and refills it through compressNext, STAT gives the size
 * on disk until the stream is drained and then the real size and CRC, and FREE deletes the object.
 * parallelDeflateSource checks the file with stat and gives the Source to libzip.
 */
#include "updater/zip/ParallelDeflate.h"

#include <QFile>
#include <QThread>

#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <vector>

namespace updater::ZipDll {

namespace {

// One run reads kBlock times the thread count; with 8 threads that is 8 MiB of input, split into
// eight 1 MiB blocks.
constexpr qsizetype kBlock = 1024 * 1024;
constexpr qsizetype kWindow = 32 * 1024; // what deflate can refer back to
// A final empty block with fixed codes: ends a stream whose blocks all ended
// with a sync flush.
constexpr unsigned char kFinalEmptyBlock[] = {0x03, 0x00};

struct Block {
    const unsigned char* input = nullptr;
    qsizetype size = 0;
    const unsigned char* dictionary = nullptr;
    qsizetype dictionarySize = 0;
    bool last = false;
    std::vector<unsigned char> output;
    uLong crc = 0;
    bool failed = false;
};

// Uses raw deflate (negative window bits, so no zlib header or trailer) so the outputs of the
// blocks can be joined into one stream. The dictionary lets back-references reach into the
// preceding input, which lies in the same buffer just before `input`.
void deflateBlock(Block& block, int level)
{
    z_stream stream{};
    if (deflateInit2(&stream, level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        block.failed = true;
        return;
    }
    if (block.dictionarySize > 0)
        deflateSetDictionary(&stream, block.dictionary, uInt(block.dictionarySize));
    // deflateBound covers the data alone; the extra 64 bytes leave room for the flush marker. If
    // that is still short, the loop below doubles the buffer.
    block.output.resize(deflateBound(&stream, uLong(block.size)) + 64);
    stream.next_in = const_cast<unsigned char*>(block.input);
    stream.avail_in = uInt(block.size);
    // A sync flush ends the block on a byte boundary without marking it final, so the next block's
    // output can follow it directly. Only the last block of the file is finished.
    const int flush = block.last ? Z_FINISH : Z_SYNC_FLUSH;
    std::size_t written = 0;
    for (;;) {
        stream.next_out = block.output.data() + written;
        stream.avail_out = uInt(block.output.size() - written);
        const int result = deflate(&stream, flush);
        written = block.output.size() - stream.avail_out;
        if (result == Z_STREAM_ERROR) {
            block.failed = true;
            break;
        }
        // The loop is done once all input is consumed and output space is left over, which shows
        // deflate had nothing pending. A finishing block also needs Z_STREAM_END.
        if (stream.avail_out > 0 && stream.avail_in == 0 && (flush != Z_FINISH || result == Z_STREAM_END))
            break;
        block.output.resize(block.output.size() * 2);
    }
    deflateEnd(&stream);
    block.output.resize(written);
    // The CRC covers this block's input only. compressNext joins these CRCs in block order with
    // crc32_combine.
    block.crc = crc32(0, block.input, uInt(block.size));
}

// Out of memory becomes a failed block instead of an exception, because an exception escaping a
// std::thread function ends the program.
void compress(Block& block, int level)
{
    try {
        deflateBlock(block, level);
    } catch (const std::bad_alloc&) {
        block.failed = true;
    }
}

class Source {
public:
    Source(QString file, int level)
        : m_file(std::move(file))
        , m_level(level)
        , m_threads(std::max(1, QThread::idealThreadCount()))
    {
        zip_error_init(&m_error);
    }
    ~Source()
    {
        closeFile();
        zip_error_fini(&m_error);
    }
    Source(const Source&) = delete;
    Source& operator=(const Source&) = delete;

    zip_int64_t command(void* data, zip_uint64_t length, zip_source_cmd_t command)
    {
        switch (command) {
        case ZIP_SOURCE_OPEN: return open();
        case ZIP_SOURCE_READ: return read(static_cast<unsigned char*>(data), length);
        case ZIP_SOURCE_CLOSE: closeFile(); return 0;
        case ZIP_SOURCE_STAT: return stat(static_cast<zip_stat_t*>(data), length);
        case ZIP_SOURCE_GET_FILE_ATTRIBUTES: return attributes(static_cast<zip_file_attributes_t*>(data), length);
        case ZIP_SOURCE_ERROR: return zip_error_to_data(&m_error, data, length);
        // libzip sends FREE last; the object must not be touched after it deletes itself.
        case ZIP_SOURCE_FREE: delete this; return 0;
        case ZIP_SOURCE_SUPPORTS:
            return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                                  ZIP_SOURCE_GET_FILE_ATTRIBUTES, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE,
                                                  -1);
        default: zip_error_set(&m_error, ZIP_ER_OPNOTSUPP, 0); return -1;
        }
    }

    // Checks the file can be read at all, as libzip's own file source does.
    bool usable()
    {
        struct stat st {};
        if (::stat(QFile::encodeName(m_file).constData(), &st) != 0) {
            zip_error_set(&m_error, errno == ENOENT ? ZIP_ER_NOENT : ZIP_ER_READ, errno);
            return false;
        }
        m_mtime = st.st_mtime;
        m_mode = st.st_mode;
        m_expectedSize = zip_uint64_t(st.st_size);
        return true;
    }

    const zip_error_t& error() const { return m_error; }
    void failWith(int code) { zip_error_set(&m_error, code, 0); }

private:
    zip_int64_t open()
    {
        // A repeated OPEN restarts from the beginning of the file. Every piece of stream state is
        // reset with it, so a second read produces the same stream again.
        closeFile();
        m_fd = ::open(QFile::encodeName(m_file).constData(), O_RDONLY | O_CLOEXEC);
        if (m_fd < 0) {
            zip_error_set(&m_error, errno == ENOENT ? ZIP_ER_NOENT : ZIP_ER_OPEN, errno);
            return -1;
        }
        m_window.clear();
        m_output.clear();
        m_outputPos = 0;
        m_size = 0;
        m_crc = crc32(0, nullptr, 0);
        m_ended = false;
        m_finished = false;
        return 0;
    }

    void closeFile()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }

    // Fills `buffer` from the file; the bytes read, or -1 on an error.
    qsizetype readInput(unsigned char* buffer, qsizetype wanted)
    {
        // Short reads are retried and EINTR is ignored. The result is smaller than `wanted` only
        // at end of file.
        qsizetype got = 0;
        while (got < wanted) {
            const ssize_t n = ::read(m_fd, buffer + got, std::size_t(wanted - got));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                zip_error_set(&m_error, ZIP_ER_READ, errno);
                return -1;
            }
            if (n == 0)
                break;
            got += n;
        }
        return got;
    }

    // Compresses the next run of blocks (one a thread) into m_output.
    bool compressNext()
    {
        m_output.clear();
        m_outputPos = 0;
        // This runs only after a run of full size ended exactly at end of file, so no block was
        // finished. The final empty block closes the stream. For an empty file it is the whole
        // stream.
        if (m_ended) {
            // every block so far ended with a sync flush
            m_output.assign(std::begin(kFinalEmptyBlock), std::end(kFinalEmptyBlock));
            m_finished = true;
            return true;
        }
        const qsizetype wanted = kBlock * m_threads;
        // The previous run's last 32 KB, then this run's input.
        m_input.resize(std::size_t(m_window.size() + wanted));
        std::copy(m_window.begin(), m_window.end(), m_input.begin());
        unsigned char* const start = m_input.data() + m_window.size();
        const qsizetype got = readInput(start, wanted);
        if (got < 0)
            return false;
        const bool atEnd = got < wanted;
        // A run of zero bytes means the previous run ended exactly on the file's end. The
        // recursive call takes the m_ended branch above and returns.
        if (got == 0) {
            m_ended = true;
            return compressNext();
        }
        std::vector<Block> blocks;
        for (qsizetype offset = 0; offset < got; offset += kBlock) {
            Block block;
            block.input = start + offset;
            block.size = std::min(kBlock, got - offset);
            // The first block of the file gets no dictionary, because nothing precedes it in the
            // buffer. Every later block gets up to 32 KB of the bytes just before it.
            block.dictionarySize = std::min(kWindow, qsizetype(block.input - m_input.data()));
            block.dictionary = block.input - block.dictionarySize;
            // Only the last block of a short run is the file's last, because a run of full size
            // may still be followed by more data.
            block.last = atEnd && offset + block.size == got;
            blocks.push_back(std::move(block));
        }
        std::vector<std::thread> workers;
        // Block 0 is always compressed on this thread. Workers take blocks 1 and up. If a thread
        // cannot be started, `next` stays at that block, and it and the rest are compressed inline
        // below.
        std::size_t next = 1;
        try {
            for (; next < blocks.size(); ++next)
                workers.emplace_back(compress, std::ref(blocks[next]), m_level);
        } catch (const std::system_error&) {
            // no thread to be had: the blocks left are compressed here
        }
        compress(blocks[0], m_level);
        for (; next < blocks.size(); ++next)
            compress(blocks[next], m_level);
        for (std::thread& worker : workers)
            worker.join();
        // Any failed block is reported as ZIP_ER_MEMORY, which is also the error used when deflate
        // itself fails.
        for (const Block& block : blocks) {
            if (block.failed) {
                zip_error_set(&m_error, ZIP_ER_MEMORY, 0);
                return false;
            }
            m_output.insert(m_output.end(), block.output.begin(), block.output.end());
            m_crc = crc32_combine(m_crc, block.crc, z_off_t(block.size));
        }
        m_size += zip_uint64_t(got);
        // m_input.size() minus the unread part equals the window plus `got`, the bytes actually
        // present. Example: a first run that read 100 bytes keeps all 100, and a full run keeps
        // the last 32 KB.
        const qsizetype keep = std::min<qsizetype>(kWindow, qsizetype(m_input.size()) - (wanted - got));
        m_window.assign(start + got - keep, start + got);
        // After a short run the last block was finished already, so the stream ends without the
        // extra empty block.
        m_ended = atEnd;
        m_finished = atEnd;
        return true;
    }

    zip_int64_t read(unsigned char* data, zip_uint64_t length)
    {
        zip_uint64_t given = 0;
        // The buffer is filled up to `length`, refilling as needed. A short count, or 0, is
        // returned only once the stream is finished.
        while (given < length) {
            if (m_outputPos == m_output.size()) {
                if (m_finished)
                    break;
                if (!compressNext())
                    return -1;
                continue;
            }
            const std::size_t n = std::min<std::size_t>(std::size_t(length - given), m_output.size() - m_outputPos);
            std::copy_n(m_output.data() + m_outputPos, n, data + given);
            m_outputPos += n;
            given += n;
        }
        return zip_int64_t(given);
    }

    zip_int64_t stat(zip_stat_t* st, zip_uint64_t length)
    {
        if (length < sizeof(zip_stat_t)) {
            zip_error_set(&m_error, ZIP_ER_INVAL, 0);
            return -1;
        }
        zip_stat_init(st);
        st->valid = ZIP_STAT_SIZE | ZIP_STAT_COMP_METHOD | ZIP_STAT_MTIME;
        st->comp_method = ZIP_CM_DEFLATE;
        st->mtime = m_mtime;
        st->size = m_expectedSize;
        // Until everything has been handed out, the size comes from stat and no CRC is given.
        // After that the bytes actually read, and their CRC, replace it.
        if (m_finished && m_outputPos == m_output.size()) {
            // read to its end: what was really read
            st->valid |= ZIP_STAT_CRC;
            st->size = m_size;
            st->crc = zip_uint32_t(m_crc);
        }
        return sizeof(zip_stat_t);
    }

    // What libzip's own file and deflate sources tell: the file's mode, and
    // the level's class in the general purpose bits (fast, normal, maximum).
    zip_int64_t attributes(zip_file_attributes_t* attributes, zip_uint64_t length)
    {
        if (length < sizeof(zip_file_attributes_t)) {
            zip_error_set(&m_error, ZIP_ER_INVAL, 0);
            return -1;
        }
        zip_file_attributes_init(attributes);
        attributes->valid = ZIP_FILE_ATTRIBUTES_HOST_SYSTEM | ZIP_FILE_ATTRIBUTES_EXTERNAL_FILE_ATTRIBUTES
            | ZIP_FILE_ATTRIBUTES_VERSION_NEEDED | ZIP_FILE_ATTRIBUTES_GENERAL_PURPOSE_BIT_FLAGS;
        attributes->host_system = ZIP_OPSYS_UNIX;
        // The Unix mode goes into the upper 16 bits of the external attributes, as zip stores Unix
        // permissions.
        attributes->external_file_attributes = zip_uint32_t(m_mode) << 16;
        attributes->version_needed = 20;
        // These are deflate's option bits 1 and 2. Levels 1–2 give 4 (fast), levels 8–9 give 2
        // (maximum), and 3–7 give 0 (normal). The mask limits libzip's use to these two bits.
        attributes->general_purpose_bit_flags = m_level < 3 ? 2 << 1 : m_level > 7 ? 1 << 1 : 0;
        attributes->general_purpose_bit_mask = 0x0006;
        return sizeof(zip_file_attributes_t);
    }

    QString m_file;
    int m_level;
    qsizetype m_threads;
    zip_error_t m_error;
    int m_fd = -1;
    time_t m_mtime = 0;
    mode_t m_mode = 0;
    zip_uint64_t m_expectedSize = 0;
    std::vector<unsigned char> m_window;
    std::vector<unsigned char> m_input;
    std::vector<unsigned char> m_output;
    std::size_t m_outputPos = 0;
    zip_uint64_t m_size = 0;
    uLong m_crc = 0;
    bool m_ended = false;
    bool m_finished = false;
};

zip_int64_t callback(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command)
{
    // state is the Source given to zip_source_function and stays alive until the FREE command.
    auto* source = static_cast<Source*>(state);
    try {
        return source->command(data, length, command);
    } catch (const std::bad_alloc&) {
        // nothing may be thrown through libzip
        source->failWith(ZIP_ER_MEMORY);
        return -1;
    }
}

} // namespace

zip_source_t* parallelDeflateSource(zip_t* archive, const QString& file, int level)
{
    // The level is clamped to deflate's range, so 0 or 12 become 1 or 9. nothrow new lets an
    // allocation failure be reported as a libzip error.
    auto* state = new (std::nothrow) Source(file, std::clamp(level, 1, 9));
    if (!state) {
        zip_error_set(zip_get_error(archive), ZIP_ER_MEMORY, 0);
        return nullptr;
    }
    if (!state->usable()) {
        const zip_error_t& error = state->error();
        // The Source's error is copied to the archive, which is where the caller looks, before the
        // Source is deleted.
        zip_error_set(zip_get_error(archive), zip_error_code_zip(&error), zip_error_code_system(&error));
        delete state;
        return nullptr;
    }
    zip_source_t* source = zip_source_function(archive, callback, state);
    // Only when libzip did not take the state is it deleted here. Once taken, libzip frees it
    // through ZIP_SOURCE_FREE.
    if (!source)
        delete state;
    return source;
}

} // namespace updater::ZipDll
