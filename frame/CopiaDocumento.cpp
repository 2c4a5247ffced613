#include "frame/CopiaDocumento.h"

#include "platform/errors/Error.h"
#include "platform/paths/DataAccess.h"
#include "platform/paths/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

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
    for (const QString& entry : folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

} // namespace

QString documentFolderName(const QString& codCliente)
{
    QString name = codCliente;
    name.replace(QRegularExpression(QStringLiteral("[/\\\\:\\x{0}]")), QStringLiteral("_"));
    if (!name.isEmpty() && name.count(QLatin1Char('.')) == name.size())
        name.fill(QLatin1Char('_'));
    return name;
}

QString CopiaDocumento(const QString& percorso, const QString& codCliente, const QString& sorgente)
{
    const QString source = platform::paths::toNative(sorgente.trimmed());
    QString name = sorgente.mid(qMax(sorgente.lastIndexOf(QLatin1Char('\\')), sorgente.lastIndexOf(QLatin1Char('/'))) + 1);
    if (name.trimmed().isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        throw platform::Error(platform::Error::FileNotFound,
                              QStringLiteral("Nessun file indicato nel percorso \"%1\".").arg(sorgente));
    if (!QFileInfo(source).isFile())
        throw platform::Error(platform::Error::FileNotFound, QStringLiteral("File inesistente: %1").arg(sorgente));

    // Scanned identity documents: the owner and the hall's group alone read them.
    const platform::paths::DataAccess access = platform::paths::dataAccessOf(percorso);
    const QString documenti = platform::paths::ensureFolder(percorso, kDocumenti);
    if (documenti.isEmpty())
        throw accessError(QStringLiteral("Impossibile creare la cartella %1.")
                              .arg(platform::paths::join(percorso, kDocumenti)));
    platform::paths::protectData(documenti, access);
    const QString folderName = documentFolderName(codCliente);
    QString folder = documenti;
    if (!folderName.isEmpty()) {
        folder = platform::paths::resolve(documenti, folderName);
        if (!QFileInfo(folder).isDir() && !QDir().mkdir(folder))
            throw accessError(QStringLiteral("Impossibile creare la cartella %1.").arg(folder));
        platform::paths::protectData(folder, access);
    }

    const QDir target(folder);
    while (existsIgnoringCase(target, name))
        name.prepend(QLatin1Char('A'));
    const QString copy = target.filePath(name);
    // QFile::copy gives the copy the source's permissions, often readable by all.
    if (!QFile::copy(source, copy) || !platform::paths::protectData(copy, access)) {
        QFile::remove(copy);
        throw accessError(QStringLiteral("Impossibile copiare %1 in %2.").arg(sorgente, copy));
    }
    return kDocumenti + QLatin1Char('\\') + folderName + QLatin1Char('\\') + name;
}

QString documentFile(const QString& percorso, const QString& storedPath)
{
    const QString native = platform::paths::toNative(storedPath.trimmed());
    const QStringList parts = native.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    bool inside = !native.startsWith(QLatin1Char('/')) && !native.contains(QLatin1Char(':')) && parts.size() >= 2
        && parts.first().compare(kDocumenti, Qt::CaseInsensitive) == 0;
    for (const QString& part : parts) {
        if (part == QLatin1String("..") || part == QLatin1String("."))
            inside = false;
    }
    if (!inside)
        throw accessError(QStringLiteral("Il documento \"%1\" non si trova nella cartella Documenti.").arg(storedPath));
    return platform::paths::resolve(percorso, native);
}

} // namespace frame
