/*
 * Copies chosen or scanned files into the program folder's Documenti tree and turns stored paths
 * back into files. CopiaDocumento checks the source, turns the customer code into a folder name,
 * creates and protects the folders, and picks a free name by putting "A" in front. copyWhole then
 * does the copy with POSIX calls: it creates the target exclusively with a narrow mode, writes it
 * through to disk, and removes it on any failure. documentFile accepts only relative paths under
 * Documenti before resolving them.
 */
#include "frame/CopiaDocumento.h"

#include "platform/errors/Error.h"
#include "platform/paths/DataAccess.h"
#include "platform/paths/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace frame {

namespace {

const QString kDocumenti = QStringLiteral("Documenti");
constexpr int kPathAccessError = 75; // the runtime's "path/file access error"

platform::Error accessError(const QString& text)
{
    return platform::Error(kPathAccessError, text);
}

bool existsIgnoringCase(const QDir& folder, const QString& name)
{
    // Hidden and system entries are listed as well, so no existing name is missed; names that
    // differ only in case ("patente.pdf" and "Patente.pdf") count as the same.
    for (const QString& entry : folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// A descriptor closed when it goes.
class Descriptor {
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int get() const { return m_fd; }
    // Closes it now: false (errno set) when the system reports a failure, which
    // on some filesystems is where a full disk shows.
    bool close()
    {
        // The descriptor is marked closed before ::close runs, so the destructor never closes it a
        // second time, even when this close fails.
        const int fd = std::exchange(m_fd, -1);
        return ::close(fd) == 0;
    }

private:
    int m_fd;
};

bool writeAll(int fd, const char* data, ssize_t size)
{
    // Short writes loop until every byte is written, and an interrupted write (EINTR) is retried.
    // A write of 0 bytes counts as a failure, so the loop cannot spin forever.
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size_t(size));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        size -= written;
    }
    return true;
}

// Copies in to out; false (errno set) on the first failure.
bool copyContent(int in, int out)
{
    std::array<char, 64 * 1024> buffer;
    for (;;) {
        const ssize_t got = ::read(in, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        if (got == 0)
            return true;
        if (!writeAll(out, buffer.data(), got))
            return false;
    }
}

// The rule's group and mode on the open file; a group this user cannot give
// leaves the owner alone.
bool applyAccess(int fd, const platform::paths::DataAccess& access)
{
    // The rule is copied, so dropping the group does not change the caller's rule; the mode is
    // then taken from the rule without that group.
    platform::paths::DataAccess rule = access;
    if (rule.group && ::fchown(fd, uid_t(-1), *rule.group) != 0)
        rule.group.reset();
    return ::fchmod(fd, rule.fileMode()) == 0;
}

} // namespace

void copyWhole(const QString& source, const QString& target, const platform::paths::DataAccess& access)
{
    // The error number is passed in explicitly, because the calls made before the throw can
    // overwrite errno.
    const auto failed = [&](int error) {
        return accessError(QStringLiteral("Impossibile copiare %1 in %2: %3.")
                               .arg(source, target, QString::fromLocal8Bit(std::strerror(error))));
    };
    const QByteArray targetName = QFile::encodeName(target);
    // O_NONBLOCK stops a FIFO or a device from blocking the open. fstat runs on the opened
    // descriptor, so the regular-file check applies to the very file that is then read.
    const Descriptor in(::open(QFile::encodeName(source).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    struct stat info {};
    if (in.get() < 0 || ::fstat(in.get(), &info) != 0)
        throw failed(errno);
    if (!S_ISREG(info.st_mode))
        throw failed(EINVAL);
    // Made with the narrow mode at once, so the copy is never open to others.
    Descriptor out(::open(targetName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                          access.fileMode()));
    if (out.get() < 0)
        throw failed(errno);
    // The access rule is applied before any data is written. The fsync and the checked close make
    // a late write failure show up here, rather than leaving a copy that looks whole.
    if (!applyAccess(out.get(), access) || !copyContent(in.get(), out.get()) || ::fsync(out.get()) != 0
        || !out.close()) {
        // errno is saved before unlink, which could change it.
        const int error = errno;
        ::unlink(targetName.constData());
        throw failed(error);
    }
}

QString documentFolderName(const QString& codCliente)
{
    QString name = codCliente;
    // "/", "\", ":" and NUL each become "_": "1/12" becomes "1_12".
    name.replace(QRegularExpression(QStringLiteral("[/\\\\:\\x{0}]")), QStringLiteral("_"));
    // A code made only of dots becomes all underscores: ".." becomes "__".
    if (!name.isEmpty() && name.count(QLatin1Char('.')) == name.size())
        name.fill(QLatin1Char('_'));
    return name;
}

QString CopiaDocumento(const QString& percorso, const QString& codCliente, const QString& sorgente)
{
    const QString source = platform::paths::toNative(sorgente.trimmed());
    // When there is no separator, lastIndexOf gives -1, so the whole string is the name.
    QString name = sorgente.mid(qMax(sorgente.lastIndexOf(QLatin1Char('\\')), sorgente.lastIndexOf(QLatin1Char('/'))) + 1);
    if (name.trimmed().isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        throw platform::Error(platform::Error::FileNotFound,
                              QStringLiteral("Nessun file indicato nel percorso \"%1\".").arg(sorgente));
    if (!QFileInfo(source).isFile())
        throw platform::Error(platform::Error::FileNotFound, QStringLiteral("File inesistente: %1").arg(sorgente));

    // Scanned identity documents: the owner and the hall's group alone read them.
    const platform::paths::DataAccess access = platform::paths::dataAccessOf(percorso);
    // An empty result means the folder could not be made; the error names the intended path.
    const QString documenti = platform::paths::ensureFolder(percorso, kDocumenti);
    if (documenti.isEmpty())
        throw accessError(QStringLiteral("Impossibile creare la cartella %1.")
                              .arg(platform::paths::join(percorso, kDocumenti)));
    platform::paths::protectData(documenti, access);
    const QString folderName = documentFolderName(codCliente);
    QString folder = documenti;
    // An empty folder name puts the file directly in Documenti.
    if (!folderName.isEmpty()) {
        folder = platform::paths::resolve(documenti, folderName);
        if (!QFileInfo(folder).isDir() && !QDir().mkdir(folder))
            throw accessError(QStringLiteral("Impossibile creare la cartella %1.").arg(folder));
        platform::paths::protectData(folder, access);
    }

    const QDir target(folder);
    // If "Patente.pdf" exists, the name tries "APatente.pdf", then "AAPatente.pdf". A file that
    // appears after this check makes the exclusive create fail; it is never overwritten.
    while (existsIgnoringCase(target, name))
        name.prepend(QLatin1Char('A'));
    copyWhole(source, target.filePath(name), access);
    // The stored path always uses "\", whatever the platform's separator.
    return kDocumenti + QLatin1Char('\\') + folderName + QLatin1Char('\\') + name;
}

QString documentFile(const QString& percorso, const QString& storedPath)
{
    const QString native = platform::paths::toNative(storedPath.trimmed());
    const QStringList parts = native.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    // A path is accepted only if it is relative, has no ":", has at least two parts and starts
    // with Documenti (any case): "Documenti\1-12\Patente.pdf" passes, "Altro\x.pdf" fails.
    bool inside = !native.startsWith(QLatin1Char('/')) && !native.contains(QLatin1Char(':')) && parts.size() >= 2
        && parts.first().compare(kDocumenti, Qt::CaseInsensitive) == 0;
    for (const QString& part : parts) {
        // Any "." or ".." part rejects the path, so "Documenti/../x" cannot climb out.
        if (part == QLatin1String("..") || part == QLatin1String("."))
            inside = false;
    }
    if (!inside)
        throw accessError(QStringLiteral("Il documento \"%1\" non si trova nella cartella Documenti.").arg(storedPath));
    return platform::paths::resolve(percorso, native);
}

} // namespace frame
