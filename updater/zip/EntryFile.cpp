/*
 * Writes one entry's data into a folder given by descriptor by way of a new hidden temporary in
 * that folder. The temporary receives the data, then ownership, mode and time; it is closed and
 * renamed over the target. An existing regular target passes its permission bits and owner on. An
 * existing folder is refused, and any other existing kind is replaced with the entry's mode. Every
 * failure unlinks the temporary, and the status tells which step failed.
 */
#include "updater/zip/EntryFile.h"
#include "updater/zip/UniqueFd.h"

#include "platform/paths/Ownership.h"

#include <QFile>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <vector>

namespace updater::ZipDll {

namespace {

// Size of the single buffer that copyData reuses for each read.
constexpr std::size_t kChunk = 64 * 1024;

EntryFileResult failure(EntryFileResult::Status status, int error)
{
    EntryFileResult result;
    result.status = status;
    // The detail is strerror of the error passed in, so callers must capture errno before making
    // other calls.
    result.detail = QString::fromLocal8Bit(std::strerror(error));
    return result;
}

// The temporary file: a short hidden name of its own, whatever the target's length.
UniqueFd createTemporary(int folderFd, QByteArray& name)
{
    // Only EEXIST retries, up to 100 names. O_EXCL guarantees a new file, O_NOFOLLOW refuses a
    // link at that name, and 0600 holds until the mode is applied.
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = QByteArrayLiteral(".brx-") + QByteArray::number(QRandomGenerator::global()->generate(), 16)
            + QByteArrayLiteral(".tmp");
        UniqueFd fd(::openat(folderFd, name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (fd.isValid() || errno != EEXIST)
            return fd;
    }
    return {};
}

bool writeAll(int fd, const char* data, std::size_t size)
{
    while (size > 0) {
        // Partial writes advance the pointer, and EINTR retries the same chunk.
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        size -= std::size_t(written);
    }
    return true;
}

EntryFileResult copyData(zip_file_t* data, int fd)
{
    std::vector<char> buffer(kChunk);
    for (;;) {
        // zip_fread returns 0 at the end and a negative value on failure, with the libzip code
        // kept in zipError.
        const zip_int64_t read = zip_fread(data, buffer.data(), buffer.size());
        if (read < 0) {
            EntryFileResult result;
            result.status = EntryFileResult::ReadFailed;
            result.zipError = zip_error_code_zip(zip_file_get_error(data));
            result.detail = QString::fromUtf8(zip_file_strerror(data));
            return result;
        }
        if (read == 0)
            return {};
        if (!writeAll(fd, buffer.data(), std::size_t(read)))
            return failure(EntryFileResult::WriteFailed, errno);
    }
}

// Permissions and times; a failure here still leaves a complete file.
bool applyAttributes(int fd, mode_t mode, std::optional<time_t> mtime)
{
    bool applied = ::fchmod(fd, mode) == 0;
    if (mtime) {
        // Access and modification times are both set to mtime with zero nanoseconds.
        const timespec times[2] = {{*mtime, 0}, {*mtime, 0}};
        // futimens runs even when fchmod failed; the result is false if either call fails.
        applied = ::futimens(fd, times) == 0 && applied;
    }
    return applied;
}

bool isWritten(const EntryFileResult& result)
{
    return result.status == EntryFileResult::Written || result.status == EntryFileResult::WrittenWithoutTime;
}

} // namespace

EntryFileResult writeEntryFile(int folderFd, const QString& name, zip_file_t* data, mode_t newMode,
                               std::optional<time_t> mtime)
{
    const QByteArray target = QFile::encodeName(name);
    struct stat existing;
    mode_t mode = newMode;
    std::optional<struct stat> replaced;
    // AT_SYMLINK_NOFOLLOW checks a link's own type, so a link is never followed to its target.
    if (::fstatat(folderFd, target.constData(), &existing, AT_SYMLINK_NOFOLLOW) == 0) {
        if (S_ISDIR(existing.st_mode))
            return failure(EntryFileResult::ReplaceFailed, EISDIR);
        if (S_ISREG(existing.st_mode)) {
            // The existing file's permission bits win over newMode.
            mode = existing.st_mode & 0777;
            replaced = existing;
        }
    }

    QByteArray temporary;
    UniqueFd fd = createTemporary(folderFd, temporary);
    if (!fd.isValid())
        return failure(EntryFileResult::CreateFailed, errno);

    EntryFileResult result = copyData(data, fd.get());
    // Ownership is carried over only when a regular file is replaced.
    if (replaced)
        platform::paths::keepOwnership(fd.get(), replaced->st_uid, replaced->st_gid);
    // Only a complete copy receives attributes; failing to apply them downgrades the status
    // instead of failing.
    if (result.status == EntryFileResult::Written && !applyAttributes(fd.get(), mode, mtime))
        result.status = EntryFileResult::WrittenWithoutTime;
    if (isWritten(result)) {
        // Delayed write errors (a full disk on a network file system) show at close.
        if (::close(fd.release()) != 0)
            result = failure(EntryFileResult::WriteFailed, errno);
        else if (::renameat(folderFd, temporary.constData(), folderFd, target.constData()) != 0)
            result = failure(EntryFileResult::ReplaceFailed, errno);
    }
    if (!isWritten(result))
        ::unlinkat(folderFd, temporary.constData(), 0);
    return result;
}

} // namespace updater::ZipDll
