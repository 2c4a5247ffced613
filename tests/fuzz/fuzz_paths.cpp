// libFuzzer target: the path helpers, on a small program folder. Beyond not
// failing, a name a table gives never leads out of bin/, and a relative path
// without ".." never leads out of its base.
#include "tests/fuzz/FuzzInput.h"

#include "platform/errors/Error.h"
#include "platform/paths/Paths.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdlib>

namespace {

QTemporaryDir* g_folder = nullptr;

QString base() { return g_folder->path(); }
QString bin() { return base() + QStringLiteral("/bin"); }

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    g_folder = new QTemporaryDir();
    for (const char* folder : {"bin", "Temp/Sub", "database", "Parametri"})
        QDir().mkpath(base() + u'/' + QString::fromLatin1(folder));
    for (const char* file : {"bin/Tidewell", "bin/TorVincite.so", "database/Demo.mdb", "Temp/Sub/x.ZIP"}) {
        QFile f(base() + u'/' + QString::fromLatin1(file));
        f.open(QIODevice::WriteOnly);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > 1024)
        return 0;
    namespace paths = platform::paths;
    const QString text = fuzzText(data, size);

    paths::toNative(text);
    paths::withTrailingSeparator(text);
    paths::join(text, text);
    const bool plain = paths::isPlainName(text);

    try {
        const QString file = paths::binFile(bin(), text);
        if (QFileInfo(file).absolutePath() != bin())
            std::abort(); // a table's name reached a file outside bin/
    } catch (const platform::Error&) {
    }

    const QStringList parts = paths::toNative(text).split(u'/', Qt::SkipEmptyParts);
    const QString resolved = paths::resolve(base(), text);
    const QString joined = paths::join(base(), text);
    if (!parts.contains(QStringLiteral("..")) && (!resolved.startsWith(base()) || !joined.startsWith(base())))
        std::abort(); // a path without ".." left its base
    if (plain && QFileInfo(paths::join(bin(), text)).absolutePath() != bin())
        std::abort(); // a plain name that is not a file of the folder
    return 0;
}
