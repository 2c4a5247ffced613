/*
 * Checks that a zip archive would unpack exactly the file a list line names. libzip reads every
 * entry name, chosenEntry picks the last top-level one as the entry that gets unpacked, and that
 * name must equal the line's file name. Every entry with that name must also have the line's size.
 * The result is an Italian message for the first mismatch, or an empty string when all checks
 * pass.
 */
#include "updater/stages/ArchiveBinding.h"

#include "updater/zip/ArchiveEntry.h"
#include "updater/zip/ZipHandles.h"

#include <QFile>
#include <QStringList>

namespace updater::stages {

QString chosenEntry(const QStringList& entryNames)
{
    QString chosen;
    for (const QString& name : entryNames) {
        // A later top-level name overwrites an earlier one, so for entries "a/x", "b", "c" the
        // result is "c". With no top-level names the result stays empty.
        if (!name.contains(QLatin1Char('/')))
            chosen = name;
    }
    return chosen;
}

QString bindingFault(const QString& archive, const QString& fileName, qint32 size)
{
    int code = 0;
    const ZipDll::ArchivePtr zip(zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY, &code));
    // A file that is missing or is not a zip yields a null handle, and that is reported as a
    // fault.
    if (!zip)
        return QStringLiteral("non è un archivio zip leggibile");
    QStringList names;
    const zip_int64_t count = zip_get_num_entries(zip.get(), 0);
    for (zip_int64_t index = 0; index < count; ++index)
        names << ZipDll::entryName(zip.get(), zip_uint64_t(index));

    const QString chosen = chosenEntry(names);
    const QString expected = QStringLiteral("%1 di %2 byte").arg(fileName).arg(size);
    // A mismatch is reported with both the name the archive would install and the expected name
    // and size.
    if (chosen != fileName) {
        return QStringLiteral("l'archivio installerebbe \"%1\" invece del file dell'elenco (%2)")
            .arg(chosen, expected);
    }
    // Every entry of that name is unpacked, so each must be the listed file.
    for (zip_int64_t index = 0; index < count; ++index) {
        if (names.at(index) != chosen)
            continue;
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(zip.get(), zip_uint64_t(index), 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE))
            return QStringLiteral("impossibile leggere la dimensione di \"%1\" nell'archivio").arg(chosen);
        // stat.size is 64-bit. Keeping its low 32 bits and reading them as signed matches the
        // list's form, so an entry of 4294967396 bytes compares as 100.
        if (qint32(quint32(stat.size)) != size) {
            return QStringLiteral("l'archivio contiene \"%1\" di %2 byte invece del file dell'elenco (%3)")
                .arg(chosen)
                .arg(stat.size)
                .arg(expected);
        }
    }
    return {};
}

} // namespace updater::stages
