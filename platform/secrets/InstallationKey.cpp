/*
 * Creates and reads the installation's secret key file, Secrets.key in the Parametri folder of the
 * program folder, which holds the key as base64 text and a newline. ensureKeyFile writes the key
 * to a pid-named temporary file opened exclusively and narrows its group and mode before any key
 * byte goes in. It then syncs the file and hard-links it to the final name, so readers only see a
 * complete file and concurrent runs cannot overwrite each other. readInstallationKey accepts only
 * strict base64 of exactly SecretKey::kBytes bytes, and key text in memory is wiped after use.
 */
#include "platform/secrets/InstallationKey.h"

#include "platform/errors/Error.h"
#include "platform/paths/DataAccess.h"
#include "platform/paths/Paths.h"

#include <QFile>
#include <QFileInfo>
#include <openssl/crypto.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::secrets {

namespace {

const QString kKeyFile = QStringLiteral("Secrets.key");

platform::Error fileError(const QString& text, const QString& path)
{
    // strerror(errno) is read here, so this must be built right after the failing call, before
    // anything else can change errno.
    return platform::Error(platform::Error::PathNotFound,
                           text.arg(path, QString::fromLocal8Bit(std::strerror(errno))));
}

// Closes a descriptor and removes the temporary file it was opened on, unless released.
class TemporaryKeyFile {
public:
    explicit TemporaryKeyFile(QByteArray path) : m_path(std::move(path))
    {
        // O_EXCL makes the open fail on any existing entry, a symbolic link included, instead of
        // writing through it; the file starts readable and writable by its owner alone.
        m_fd = ::open(m_path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
    }
    ~TemporaryKeyFile()
    {
        // The temporary name is always removed; after a successful link the key stays reachable
        // under the target name.
        if (m_fd >= 0)
            ::close(m_fd);
        ::unlink(m_path.constData());
    }
    TemporaryKeyFile(const TemporaryKeyFile&) = delete;
    TemporaryKeyFile& operator=(const TemporaryKeyFile&) = delete;

    int fd() const { return m_fd; }
    const QByteArray& path() const { return m_path; }

private:
    QByteArray m_path;
    int m_fd = -1;
};

void writeAll(int fd, const QByteArray& bytes, const QString& path)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        // A write interrupted by a signal is retried, and a zero-byte write counts as failure so
        // the loop cannot spin.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            throw fileError(QStringLiteral("%1: %2"), path);
        done += n;
    }
}

// The installation's rule for its private files: its owner and the hall's
// group, or its owner alone where the installation has no hall group (or the
// file cannot take it).
void restrictToInstallationUsers(int fd, const platform::paths::DataAccess& access, const QString& path)
{
    platform::paths::DataAccess rule = access;
    // If the group cannot be set, it is dropped from the rule so the mode is computed without it.
    if (rule.group && ::fchown(fd, static_cast<uid_t>(-1), *rule.group) != 0)
        rule.group.reset();
    if (::fchmod(fd, rule.fileMode()) != 0)
        throw fileError(QStringLiteral("%1: %2"), path);
}

} // namespace

QString keyFilePath(const QString& programFolder)
{
    return platform::paths::resolve(programFolder, QStringLiteral("Parametri\\") + kKeyFile);
}

KeyFileOutcome ensureKeyFile(const QString& programFolder)
{
    const QString folder = platform::paths::ensureFolder(programFolder, QStringLiteral("Parametri"));
    if (folder.isEmpty())
        throw platform::Error(platform::Error::PathNotFound,
                              QStringLiteral("%1: impossibile creare la cartella Parametri").arg(programFolder));
    const QString target = keyFilePath(programFolder);
    // A symbolic link counts too, even a dangling one that exists() reports as missing, so nothing
    // is created through a link.
    if (QFileInfo(target).exists() || QFileInfo(target).isSymLink())
        return KeyFileOutcome::AlreadyThere;

    // The pid keeps concurrent runs on different temporary names.
    TemporaryKeyFile file(QFile::encodeName(target + QStringLiteral(".new-%1").arg(::getpid())));
    if (file.fd() < 0)
        throw fileError(QStringLiteral("%1: %2"), QFile::decodeName(file.path()));
    // Permissions are set before the key is written, so the key never sits in a file with wider
    // access.
    restrictToInstallationUsers(file.fd(), platform::paths::dataAccessOf(programFolder), target);
    QByteArray text = SecretKey::generate().bytes().toBase64() + '\n';
    writeAll(file.fd(), text, target);
    // The base64 copy of the key is wiped as soon as it has been written.
    OPENSSL_cleanse(text.data(), size_t(text.size()));
    // Syncing before the link makes the contents durable before the final name appears.
    if (::fsync(file.fd()) != 0)
        throw fileError(QStringLiteral("%1: %2"), target);
    // link() never replaces: a key another run put there first wins.
    if (::link(file.path().constData(), QFile::encodeName(target).constData()) != 0) {
        // Another run linked its key first; that key is kept, and this one goes away with the
        // temporary file.
        if (errno == EEXIST)
            return KeyFileOutcome::AlreadyThere;
        throw fileError(QStringLiteral("%1: %2"), target);
    }
    return KeyFileOutcome::Created;
}

SecretKey readInstallationKey(const QString& programFolder)
{
    const QString path = keyFilePath(programFolder);
    QFile file(path);
    if (!file.exists())
        throw platform::Error(platform::Error::FileNotFound,
                              QStringLiteral("Manca il file della chiave dell'installazione (%1).").arg(path));
    if (!file.open(QIODevice::ReadOnly))
        throw platform::Error(platform::Error::FileNotFound,
                              QStringLiteral("Il file della chiave dell'installazione (%1) non si può leggere: %2")
                                  .arg(path, file.errorString()));
    // At most 256 bytes are read, and trimmed drops the final newline and surrounding spaces
    // before strict decoding.
    QByteArray text = file.read(256).trimmed();
    const auto decoded = QByteArray::fromBase64Encoding(text, QByteArray::AbortOnBase64DecodingErrors);
    OPENSSL_cleanse(text.data(), size_t(text.size()));
    // A decoding error or a length other than kBytes throws, so a truncated or padded file is
    // never used as a key.
    if (!decoded || decoded.decoded.size() != SecretKey::kBytes)
        throw platform::Error(platform::Error::FileNotFound,
                              QStringLiteral("Il file della chiave dell'installazione (%1) non contiene una chiave valida.")
                                  .arg(path));
    return SecretKey(decoded.decoded);
}

} // namespace platform::secrets
