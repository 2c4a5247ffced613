/*
 * Writes report output files whole, and turns each failure into a platform::Error naming the
 * target file. The three entry points differ in who writes the content: a callback on a device, a
 * byte array given directly, or a library handed a file name. In the last case the content goes to
 * a private temporary first and is then copied into place.
 */
#include "platform/report/OutputFile.h"

#include "platform/errors/Error.h"
#include "platform/paths/WholeFile.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

namespace platform::report {

namespace {

[[noreturn]] void cannotWrite(const QString& file, const QString& why)
{
    throw Error(Error::PathNotFound, QStringLiteral("Impossibile scrivere il file '%1': %2").arg(file, why));
}

void putInPlace(paths::WholeFile& out, const QString& file)
{
    if (!out.commit())
        cannotWrite(file, out.failure());
}

} // namespace

void writeWhole(const QString& file, const std::function<void(QIODevice&)>& write,
                const std::optional<paths::DataAccess>& access)
{
    paths::WholeFile out(file);
    if (access)
        out.setDataAccess(*access);
    if (!out.open(QIODevice::WriteOnly))
        cannotWrite(file, out.failure());
    write(out); // a throw leaves the file uncommitted: its temporary goes
    putInPlace(out, file);
}

void writeBytes(const QString& file, const QByteArray& content, const std::optional<paths::DataAccess>& access)
{
    QString why;
    if (!paths::writeWholeFile(file, content, &why, access))
        cannotWrite(file, why);
}

void writeWholeByName(const QString& file, const std::function<QString(const QString&)>& write,
                      const std::optional<paths::DataAccess>& access)
{
    // The library writes its own file, private until it is checked and copied
    // whole into place.
    const QFileInfo target(file);
    // The temporary sits in the target's folder, hidden by a leading dot and given a random
    // suffix; e.g. r.pdf uses .r.pdf.XXXXXX beside it.
    QTemporaryFile temporary(target.absolutePath() + QStringLiteral("/.") + target.fileName()
                             + QStringLiteral(".XXXXXX"));
    if (!temporary.open())
        cannotWrite(file, temporary.errorString());
    // Closed so the library can open the name itself; the QTemporaryFile object still removes the
    // file when it goes out of scope.
    temporary.close();
    // The library reports failure as non-empty text, and empty text means the file was written.
    const QString why = write(temporary.fileName());
    if (!why.isEmpty())
        cannotWrite(file, why);
    QString copyFailure;
    if (!paths::copyWholeFile(temporary.fileName(), file, &copyFailure, access))
        cannotWrite(file, copyFailure);
}

} // namespace platform::report
