#include "platform/report/OutputFile.h"

#include "platform/errors/Error.h"

#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

namespace platform::report {

namespace {

[[noreturn]] void cannotWrite(const QString& file, const QString& why)
{
    throw Error(Error::PathNotFound, QStringLiteral("Impossibile scrivere il file '%1': %2").arg(file, why));
}

} // namespace

void writeWhole(const QString& file, const std::function<void(QIODevice&)>& write)
{
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        cannotWrite(file, out.errorString());
    write(out); // a throw leaves the save file uncommitted: it removes its temporary
    if (!out.commit())
        cannotWrite(file, out.errorString());
}

void writeBytes(const QString& file, const QByteArray& content)
{
    writeWhole(file, [&](QIODevice& out) {
        if (out.write(content) != content.size())
            cannotWrite(file, out.errorString());
    });
}

void writeWholeByName(const QString& file, const std::function<bool(const QString&)>& write)
{
    const QFileInfo target(file);
    QTemporaryFile temporary(target.absolutePath() + QStringLiteral("/.") + target.fileName()
                             + QStringLiteral(".XXXXXX"));
    if (!temporary.open())
        cannotWrite(file, temporary.errorString());
    temporary.close();
    if (!write(temporary.fileName()))
        cannotWrite(file, QStringLiteral("scrittura non riuscita"));
    // the permissions a new file gets (or the existing target's), not the temporary's 0600
    const mode_t mask = ::umask(0);
    ::umask(mask);
    struct stat existing {};
    const QByteArray targetName = QFile::encodeName(file);
    const mode_t mode = ::stat(targetName.constData(), &existing) == 0 ? (existing.st_mode & 07777) : (0666 & ~mask);
    ::chmod(QFile::encodeName(temporary.fileName()).constData(), mode);
    // rename() replaces an existing target in one step
    if (std::rename(QFile::encodeName(temporary.fileName()).constData(), targetName.constData()) != 0)
        cannotWrite(file, QString::fromLocal8Bit(std::strerror(errno)));
    temporary.setAutoRemove(false);
}

} // namespace platform::report
