/*
 * Extracts the chosen entries of an open libzip archive into a folder and turns each outcome into
 * an unzip result code plus one line of text for that entry. run checks every entry's name and
 * kind before it opens the destination through TargetFolder, so a single bad entry stops the whole
 * extraction before anything is written. extract sends folder entries to TargetFolder::openFolder
 * and file entries to extractFile. extractFile opens the parent folder, gets the password through
 * password() at the first encrypted entry, opens the entry's data and hands it to writeEntryFile.
 * writeResult then maps the status of the written file to a code and a line.
 */
#include "updater/zip/Extraction.h"
#include "updater/zip/EntryFile.h"
#include "updater/zip/EntryName.h"
#include "updater/zip/TargetFolder.h"
#include "updater/zip/ZipDll.h"
#include "updater/zip/ZipHandles.h"

#include "platform/ui/MessageService.h"

namespace updater::ZipDll {

namespace {

// The name goes through printable so that a control character in it cannot break the report into
// extra lines.
QString entryLine(const ArchiveEntry& entry, const QString& text)
{
    return EntryName::printable(entry.name) + QStringLiteral(": ") + text;
}

// Why an entry may not be extracted at all; empty when it may.
QString refusal(const ArchiveEntry& entry)
{
    // The name check comes first, so an entry with both a bad name and a link kind is reported for
    // its name.
    if (!EntryName::plainSegments(entry.name))
        return QStringLiteral("nome non consentito, porterebbe fuori dalla cartella di destinazione");
    if (entry.kind == ArchiveEntry::Link)
        return QStringLiteral("i collegamenti simbolici non si estraggono");
    if (entry.kind == ArchiveEntry::Other)
        return QStringLiteral("la voce non è né un file né una cartella");
    return {};
}

bool looksLikeWrongPassword(int zipError)
{
    // These are the errors that data decrypted with the wrong key produces: a checksum mismatch or
    // deflate data that cannot be decoded.
    return zipError == ZIP_ER_CRC || zipError == ZIP_ER_ZLIB || zipError == ZIP_ER_COMPRESSED_DATA;
}

// The result of a file write as the unzip library would have reported it.
int writeResult(const ArchiveEntry& entry, const EntryFileResult& written, QString& line)
{
    // For example, an encrypted entry whose read ends in ZIP_ER_CRC gives IZ_BADPWD, and the same
    // error on an unencrypted entry gives PK_ERR.
    switch (written.status) {
    case EntryFileResult::Written:
        line = entryLine(entry, QStringLiteral("estratto"));
        return PK_OK;
    case EntryFileResult::WrittenWithoutTime:
        line = entryLine(entry, QStringLiteral("estratto, ma senza la data o i permessi dell'archivio"));
        return PK_WARN;
    case EntryFileResult::ReadFailed:
        // Traditional zip encryption lets a wrong password through its check byte
        // once in 256 times: the data then fails its checksum.
        if (entry.encrypted && looksLikeWrongPassword(written.zipError)) {
            line = entryLine(entry, QStringLiteral("password errata o dati danneggiati (%1)").arg(written.detail));
            return IZ_BADPWD;
        }
        line = entryLine(entry, QStringLiteral("dati danneggiati (%1)").arg(written.detail));
        return PK_ERR;
    case EntryFileResult::WriteFailed:
        line = entryLine(entry, QStringLiteral("impossibile scrivere il file (%1)").arg(written.detail));
        return PK_DISK;
    case EntryFileResult::CreateFailed:
        line = entryLine(entry, QStringLiteral("impossibile creare il file (%1)").arg(written.detail));
        return PK_ERR;
    case EntryFileResult::ReplaceFailed:
        line = entryLine(entry, QStringLiteral("impossibile sostituire il file (%1)").arg(written.detail));
        return PK_ERR;
    }
    // This is reached only when the status holds a value outside the enum.
    return PK_ERR;
}

} // namespace

Extraction::Extraction(zip_t* archive, const QString& folder)
    : m_archive(archive)
    , m_folder(folder)
{
}

// The loop sends back the first entry that fails with a code above PK_WARN and discards the lines
// gathered so far. Otherwise `info` gets one line per entry, in the order the entries were given.
int Extraction::run(const std::vector<ArchiveEntry>& entries, QString& info)
{
    // Every entry is checked here before anything is created, so a refused entry leaves the
    // destination untouched.
    for (const ArchiveEntry& entry : entries) {
        const QString refused = refusal(entry);
        if (!refused.isEmpty()) {
            info = entryLine(entry, refused);
            return PK_ERR;
        }
    }
    TargetFolder target(m_folder);
    if (!target.isOpen()) {
        info = target.error();
        return PK_ERR;
    }
    QStringList lines;
    int result = PK_OK;
    for (const ArchiveEntry& entry : entries) {
        QString line;
        const int entryResult = extract(target, entry, line);
        // Codes above PK_WARN stop the extraction. Entries already written stay on disk.
        if (entryResult > PK_WARN) {
            info = line;
            return entryResult;
        }
        lines << line;
        // The result is the largest code seen so far, so one warning (a file written without its
        // time) survives the successes that follow it.
        result = qMax(result, entryResult);
    }
    info = lines.join(QLatin1Char('\n'));
    return result;
}

int Extraction::extract(TargetFolder& target, const ArchiveEntry& entry, QString& line)
{
    // run has already refused every name that plainSegments rejects, so the optional always holds
    // a value here.
    const QStringList segments = *EntryName::plainSegments(entry.name);
    if (entry.kind == ArchiveEntry::File)
        return extractFile(target, entry, segments, line);
    // Only folder entries get this far, because run refused links and other kinds, and the whole
    // path is created.
    if (!target.openFolder(segments).isValid()) {
        line = entryLine(entry, target.error());
        return PK_ERR;
    }
    line = entryLine(entry, QStringLiteral("cartella creata"));
    return PK_OK;
}

int Extraction::extractFile(TargetFolder& target, const ArchiveEntry& entry, const QStringList& segments,
                            QString& line)
{
    // These are the parent folders only: for "a/b/c.txt" it opens "a/b"; for "c.txt" the list is
    // empty and the destination itself is used.
    const UniqueFd folder = target.openFolder(segments.mid(0, segments.size() - 1));
    if (!folder.isValid()) {
        line = entryLine(entry, target.error());
        return PK_ERR;
    }
    QByteArray key;
    if (entry.encrypted) {
        key = password();
        // An empty answer counts as none, whether the dialog was cancelled or nothing was typed.
        if (key.isEmpty()) {
            line = entryLine(entry, QStringLiteral("password non indicata"));
            return IZ_BADPWD;
        }
    }
    // The key is passed only for encrypted entries. An unencrypted entry is opened with no
    // password.
    const EntryFilePtr data(
        zip_fopen_index_encrypted(m_archive, entry.index, 0, entry.encrypted ? key.constData() : nullptr));
    if (!data) {
        zip_error_t* error = zip_get_error(m_archive);
        // The reason is read from the archive's error, which libzip set when the open failed.
        switch (zip_error_code_zip(error)) {
        case ZIP_ER_WRONGPASSWD:
            line = entryLine(entry, QStringLiteral("password errata"));
            return IZ_BADPWD;
        case ZIP_ER_COMPNOTSUPP:
        case ZIP_ER_ENCRNOTSUPP:
            line = entryLine(entry, QStringLiteral("metodo di compressione o di cifratura non supportato"));
            return PK_ERR;
        default:
            line = entryLine(entry, QStringLiteral("impossibile leggere la voce (%1)")
                                        .arg(QString::fromUtf8(zip_error_strerror(error))));
            return PK_ERR;
        }
    }
    // entry.mode applies only when the file is new; an existing file keeps its own permissions.
    return writeResult(entry, writeEntryFile(folder.get(), segments.last(), data.get(), entry.mode, entry.mtime),
                       line);
}

const QByteArray& Extraction::password()
{
    // The answer is stored even when it is empty, so the dialog appears at most once per
    // Extraction, however many encrypted entries follow.
    if (!m_password) {
        const std::optional<QString> answer = platform::ui::InputBox(QStringLiteral("Please Enter The Password!"));
        m_password = answer ? answer->toUtf8() : QByteArray();
    }
    return *m_password;
}

} // namespace updater::ZipDll
