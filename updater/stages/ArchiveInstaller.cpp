/*
 * Takes one fetched archive through its checks and into the installation. install turns the line's
 * path into release segments and calls admit, which checks the signature, the binding to the list
 * line and the release's SHA-256; any rejection deletes both partial files. An admitted archive
 * gets its final temp name and the line's file time. It is then either left for the outside
 * installer or unpacked into its folder by ScompattaAggiornamento, after which the archive and
 * signature are deleted and the batch records the installed path. Failures go through fail, which
 * writes the error file and clears allOk in this installer's copy of the flags.
 */
#include "updater/stages/ArchiveInstaller.h"
#include "updater/stages/ArchiveBinding.h"
#include "updater/stages/ErrorFile.h"
#include "updater/stages/FileTime.h"
#include "updater/stages/ListFile.h"
#include "updater/stages/ReleasePath.h"
#include "updater/stages/UpdateBatch.h"

#include "platform/paths/Paths.h"
#include "platform/ui/WaitCursor.h"
#include "updater/signing/ReleaseStatement.h"
#include "updater/signing/SignatureCheck.h"
#include "updater/zip/ccZip.h"

#include <QFile>
#include <QFileInfo>

#include <cstdio>

namespace updater::stages {

namespace {

// The file name of a program the outside installer replaces, in an archive's name.
bool isLeftForInstaller(const QString& archiveName)
{
    // The name is matched anywhere and with case ignored, so "tidewell.exe.zip" counts.
    return archiveName.contains(QLatin1String("Tidewell.exe"), Qt::CaseInsensitive)
        || archiveName.contains(QLatin1String("Cressel.exe"), Qt::CaseInsensitive);
}

bool replaceWith(const QString& from, const QString& to)
{
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

// Names are found without regard to case: a file spelt otherwise than the archive's
// entry takes the entry's spelling first, so that the unpack replaces it.
void takeEntrySpelling(const QString& folder, const QString& name)
{
    const QString existing = platform::paths::resolve(folder, name);
    // This acts only when the resolved file exists with different casing. For example, "APP.DLL"
    // found for the entry "app.dll" is renamed to "app.dll" before the unpack.
    if (QFileInfo(existing).fileName() != name && QFileInfo(existing).isFile())
        replaceWith(existing, platform::paths::join(folder, name));
}

} // namespace

ArchiveInstaller::ArchiveInstaller(const QString& programFolder, const QString& publicKey, UpdateFlags flags,
                                   UpdateBatch& batch)
    : m_folder(programFolder)
    , m_publicKey(publicKey)
    , m_flags(flags)
    , m_batch(batch)
{
}

void ArchiveInstaller::fail(const QString& info)
{
    // m_flags was copied at construction, so clearing allOk here changes only this installer's
    // flags.
    appendErrorLine(m_folder, info);
    m_flags.allOk = false;
}

bool ArchiveInstaller::admit(const FetchedArchive& fetched, const QString& fileName)
{
    const QString name = QFileInfo(fetched.archive).fileName();
    const signing::Verification verified =
        signing::verifyFile(fetched.archivePart, fetched.signaturePart, m_publicKey);
    if (!verified.verified()) {
        fail(QStringLiteral("%1: archivio scartato, firma non verificata (%2)").arg(name, verified.reason));
        return false;
    }
    const std::optional<qint32> size = sizeOf(fetched.line);
    const QString fault = size ? bindingFault(fetched.archivePart, fileName, *size)
                               : QStringLiteral("la riga dell'elenco non indica la dimensione del file");
    if (!fault.isEmpty()) {
        fail(QStringLiteral("%1: archivio scartato, %2").arg(name, fault));
        return false;
    }
    // The archive's own signature holds for any archive of any release: only the
    // hash its release's archives file names tells it from an older one of the same file.
    if (fetched.releaseSha256.isEmpty() || signing::fileSha256(fetched.archivePart) != fetched.releaseSha256) {
        fail(QStringLiteral("%1: archivio scartato, firma non verificata (%2)")
                 .arg(name, fetched.releaseSha256.isEmpty()
                          ? QStringLiteral("il rilascio non indica l'impronta SHA-256 dell'archivio")
                          : QStringLiteral("l'impronta SHA-256 dell'archivio non è quella firmata nel rilascio")));
        return false;
    }
    return true;
}

void ArchiveInstaller::install(const FetchedArchive& fetched)
{
    const QString name = QFileInfo(fetched.archive).fileName();
    const QString signature = fetched.archive + QStringLiteral(".sig");
    const auto segments = releaseSegments(relativePathOf(fetched.line));
    // admit runs only when the path resolved. segments->last() is the file name the line places.
    if (!segments || !admit(fetched, segments->last())) {
        if (!segments)
            fail(QStringLiteral("%1: archivio scartato, percorso non consentito nella riga \"%2\"").arg(name, fetched.line));
        // Rejected partial files are deleted rather than renamed, so nothing unchecked is kept
        // under the archive's name.
        QFile::remove(fetched.archivePart);
        QFile::remove(fetched.signaturePart);
        return;
    }
    // The archive is renamed before its signature, and a failure of either stops the install.
    if (!replaceWith(fetched.archivePart, fetched.archive) || !replaceWith(fetched.signaturePart, signature)) {
        fail(QStringLiteral("%1: impossibile dare all'archivio il suo nome nella cartella temp").arg(name));
        QFile::remove(fetched.archivePart);
        QFile::remove(fetched.signaturePart);
        return;
    }

    const std::optional<quint64> fileTime = fileTimeOf(fetched.line);
    // why starts as the message for a line with no valid time. It is passed to setFileTime, which
    // can give its own reason when it fails.
    QString why = QStringLiteral("la riga dell'elenco non ha una data del file valida");
    if (!fileTime || !setFileTime(fetched.archive, *fileTime, why)) {
        fail(QStringLiteral("%1: impossibile impostare la data dell'archivio (%2)").arg(name, why));
        return;
    }
    if (isLeftForInstaller(name)) {
        // Archives left for the installer stay in temp with their signature, both stamped with the
        // line's time.
        setFileTime(signature, *fileTime, why);
        return;
    }
    if (name.contains(QLatin1String("strutturaBase.mdb"), Qt::CaseInsensitive))
        m_flags.structure = true;

    // The destination is every segment but the last, resolved under the program folder. For
    // segments ["db", "x.mdb"] it is the program folder's db.
    const QString destination =
        platform::paths::resolve(m_folder, segments->mid(0, segments->size() - 1).join(QLatin1Char('/')));
    takeEntrySpelling(destination, segments->last());
    // When the unpack fails, the archive and its signature stay in temp, the folder the failure
    // report points the user to.
    if (ScompattaAggiornamento(fetched.archive, destination, m_folder, m_flags)) {
        m_batch.noteInstalled(platform::paths::join(destination, segments->last()));
        QFile::remove(fetched.archive);
        QFile::remove(signature);
    }
}

bool ScompattaAggiornamento(const QString& archive, const QString& destinationFolder, const QString& programFolder,
                            UpdateFlags flags)
{
    ccZip zip;
    zip.Init(archive);
    QString entry;
    // ccZip counts entries from 1. As in chosenEntry, the last name without "/" is the entry
    // unpacked.
    for (int i = 1; i <= zip.Count(); ++i) {
        if (!zip.GetFile(i).contains(QLatin1Char('/')))
            entry = zip.GetFile(i);
    }
    int result = 0;
    {
        // The wait cursor lasts only for the Decompress call and ends when the block closes.
        const platform::ui::WaitCursor busy;
        result = zip.Decompress(destinationFolder, entry);
    }
    // Results 0 and 1 both count as success; any larger result is a failure.
    if (result > 1) {
        appendErrorLine(programFolder, zip.GetZipInfo());
        flags.allOk = false;
        return false;
    }
    return true;
}

} // namespace updater::stages
