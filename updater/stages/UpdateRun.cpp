/*
 * Drives one update run as a chain of stages, each started when the previous one finishes.
 * AggiornaProgramma reads the settings and queues the list, its stamp and its archives file, each
 * with its signature. onFetched uses m_fetching to route to checkRelease or installArchive.
 * checkRelease checks signatures, the stamp's hash of the list, the archives file's release and
 * the rollback floor. ApriFileLista then fills m_list1 and m_list2, and the comparison yields
 * m_list3. RicercaAggiornamenti walks m_list3 through m_selected, fetching and installing one
 * archive at a time, then runs CopiaFileFine. Fine runs the batch and the database upgrade.
 */
#include "updater/stages/UpdateRun.h"
#include "updater/stages/ArchiveInstaller.h"
#include "updater/stages/Comparison.h"
#include "updater/stages/CopiaFileFine.h"
#include "updater/stages/ErrorFile.h"
#include "updater/stages/ListFile.h"
#include "updater/stages/LocalScan.h"
#include "updater/stages/ReleasePath.h"
#include "updater/stages/ReleaseStamp.h"
#include "updater/stages/UrlText.h"
#include "updater/stages/VerificaDatabase.h"

#include "platform/errors/Error.h"
#include "platform/paths/Paths.h"
#include "platform/ui/MessageService.h"
#include "updater/signing/SignatureCheck.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

namespace updater::stages {

Q_LOGGING_CATEGORY(lcRun, "brixola.updatestages.run")

namespace {

using platform::ui::MsgBox;

// The update list is saved under this name, as it always was.
const QString kListName = QStringLiteral(".html");

// Downloads land under ".part" names; the list takes its final name only after checkRelease
// accepts it.
QString part(const QString& file)
{
    return file + QStringLiteral(".part");
}

QString sig(const QString& file)
{
    return file + QStringLiteral(".sig");
}

} // namespace

// Members are built in declaration order: m_download comes before m_queue, which is built on it,
// and m_folder comes before m_batch, which takes it.
UpdateRun::UpdateRun(const QString& programFolder, UpdateFlags flags, WizardView& view, QObject* parent)
    : QObject(parent)
    , m_folder(platform::paths::withTrailingSeparator(programFolder))
    , m_flags(flags)
    , m_view(view)
    , m_queue(m_download)
    , m_batch(m_folder)
{
    // done and failed carry no stage, so m_fetching records which stage is waiting for them.
    connect(&m_queue, &FetchQueue::done, this, &UpdateRun::onFetched);
    connect(&m_queue, &FetchQueue::failed, this, &UpdateRun::onFetchFailed);
    connect(&m_download, &HttpDownload::labelChanged, this,
            [this](DownloadLabel label, const QString& text) { m_view.setDownloadLabel(label, text); });
    connect(&m_download, &HttpDownload::percentageChanged, this,
            [this](int percentage) { m_view.setPercentage(percentage); });
}

UpdateRun::~UpdateRun()
{
    ArrestaConnessione();
}

QString UpdateRun::tempFile(const QString& name) const
{
    // ensureFolder is called on every use, so the temp folder exists before any name under it is
    // used.
    return platform::paths::join(platform::paths::ensureFolder(m_folder, QStringLiteral("temp")), name);
}

void UpdateRun::setProgress(int value)
{
    m_progress = value;
    m_view.setProgressValue(value);
}

void UpdateRun::setProgressMaximum(int maximum)
{
    m_progressMaximum = maximum;
    m_view.setProgressMaximum(maximum);
}

void UpdateRun::ArrestaConnessione()
{
    m_queue.abort();
    // With Nothing recorded, a later onFetched starts no stage.
    m_fetching = Fetching::Nothing;
}

void UpdateRun::AggiornaProgramma()
{
    ArrestaConnessione();
    // A run starts from nothing: what an earlier run of this window found is not this one's.
    m_list1.clear();
    m_list2.clear();
    m_list3.clear();
    m_archiveSha256.clear();
    m_selected = -1;
    m_batch.forget();
    // The settings are read again on each run, so edits to the settings file take effect without a
    // restart.
    m_settings = TidewellSettings::read(m_folder);

    setProgress(1);
    m_view.setStepBold(0);
    m_view.setPhase(1);
    // Without a server or a key nothing is downloaded; the run stops after its box, at step 1.
    if (m_settings.server.isEmpty()) {
        MsgBox(QStringLiteral("Aggiornamento non possibile: l'indirizzo del server degli aggiornamenti non è "
                              "impostato (Server nella sezione [Tidewell] di Parametri/Installazione.ini)."));
        return;
    }
    if (m_settings.publicKey.isEmpty()) {
        MsgBox(QStringLiteral("Aggiornamento non possibile: la chiave pubblica degli aggiornamenti non è "
                              "impostata (ChiavePubblica nella sezione [Tidewell] di Parametri/Installazione.ini)."));
        return;
    }
    CmdScaricaFile_Click();
}

bool UpdateRun::usableUrl(QString& url, const QString& noAddress)
{
    m_view.setDownloadLabel(DownloadLabel::Taille, {});
    m_view.setDownloadLabel(DownloadLabel::Recu, {});
    if (url.trimmed().isEmpty()) {
        MsgBox(QStringLiteral("Non inserito l'indirizzo Url!!!"));
        return false;
    }
    QString requestPath;
    if (Extract_URL(url, requestPath).isEmpty() && requestPath.isEmpty()) {
        MsgBox(noAddress);
        return false;
    }
    return true;
}

void UpdateRun::CmdScaricaFile_Click()
{
    QString url = listUrl(m_settings.server);
    if (!usableUrl(url, QStringLiteral("Problema con l'indirizzo Immesso.")))
        return;
    // The old list is removed first, so the final list name only ever holds a list that
    // checkRelease accepted in this run.
    const QString list = tempFile(kListName);
    QFile::remove(list);
    const QString stamp = list + QStringLiteral(".stamp");
    const QString archives = list + QStringLiteral(".archivi");
    m_fetching = Fetching::List;
    // One queue holds the list, the stamp and the archives file, each followed by its detached
    // signature. onFetched deals with them together.
    m_queue.start({{url, part(list)},
                   {signatureUrl(url), part(sig(list))},
                   {stampUrl(url), part(stamp)},
                   {signatureUrl(stampUrl(url)), part(sig(stamp))},
                   {archivesUrl(url), part(archives)},
                   {signatureUrl(archivesUrl(url)), part(sig(archives))}});
    m_view.clearPercentage();
}

void UpdateRun::onFetched()
{
    // m_fetching is cleared before the stage runs, because installArchive goes on to fetch the
    // next archive and sets it again.
    const Fetching fetched = m_fetching;
    m_fetching = Fetching::Nothing;
    if (fetched == Fetching::List)
        checkRelease();
    else if (fetched == Fetching::Archive)
        installArchive();
}

void UpdateRun::onFetchFailed(const QString& message)
{
    m_fetching = Fetching::Nothing;
    // An empty message raises no box.
    if (!message.isEmpty())
        MsgBox(message);
}

void UpdateRun::checkRelease()
{
    const QString list = tempFile(kListName);
    const QString stamp = list + QStringLiteral(".stamp");
    const QString archives = list + QStringLiteral(".archivi");
    const QStringList parts{part(list), part(sig(list)), part(stamp), part(sig(stamp)), part(archives),
                            part(sig(archives))};
    // Every refusal deletes all six .part files, so nothing that was only partly checked is left
    // behind.
    const auto refuse = [&parts](const QString& message) {
        for (const QString& file : parts)
            QFile::remove(file);
        MsgBox(message);
    };
    const auto refuseUnsigned = [&refuse](const QString& reason) {
        refuse(QStringLiteral("L'elenco degli aggiornamenti scaricato non risulta firmato con la chiave "
                              "dell'installazione: l'aggiornamento non prosegue.\r")
               + reason);
    };
    // All three signatures are checked before any content is parsed. The first one that fails
    // stops the run and shows the verifier's reason.
    for (const QString& file : {list, stamp, archives}) {
        const signing::Verification verified = signing::verifyFile(part(file), part(sig(file)), m_settings.publicKey);
        if (!verified.verified()) {
            refuseUnsigned(verified.reason);
            return;
        }
    }
    const std::optional<ReleaseStamp> release = readReleaseStamp(part(stamp));
    if (!release) {
        refuse(QStringLiteral("Il numero di rilascio dell'aggiornamento non è leggibile: l'aggiornamento non "
                              "prosegue."));
        return;
    }
    // Each file is signed on its own: only the stamp's hash ties this list to this number.
    if (!stampNamesList(*release, part(list))) {
        refuse(QStringLiteral("Aggiornamento rifiutato: l'elenco degli aggiornamenti offerto dal server non è "
                              "quello del rilascio %1.")
                   .arg(release->release));
        return;
    }
    std::optional<QMap<QString, QByteArray>> archiveSha256 = readArchiveHashes(part(archives), *release);
    if (!archiveSha256) {
        // Signed with the installation's key, yet not for this release.
        const QString name = NomeFileDaUrl(archivesUrl(listUrl(m_settings.server)));
        // To say why the hashes were refused, the archives file's own first line is read. It may
        // be unreadable, carry another release number, or carry the same number with another list
        // hash.
        const std::optional<ReleaseStamp> other = readArchivesRelease(part(archives));
        if (!other)
            refuse(QStringLiteral("Le impronte SHA-256 degli archivi (%1) non sono leggibili: l'aggiornamento non "
                                  "prosegue.")
                       .arg(name));
        else if (other->release != release->release)
            refuse(QStringLiteral("Aggiornamento rifiutato: le impronte SHA-256 degli archivi (%1) appartengono al "
                                  "rilascio %2, non al rilascio %3 offerto dal server.")
                       .arg(name)
                       .arg(other->release)
                       .arg(release->release));
        else
            refuse(QStringLiteral("Aggiornamento rifiutato: le impronte SHA-256 degli archivi (%1) appartengono a un "
                                  "altro rilascio: il loro elenco degli aggiornamenti non è quello del rilascio %2 "
                                  "offerto dal server.")
                       .arg(name)
                       .arg(release->release));
        return;
    }
    const std::optional<quint64> last = lastAcceptedRelease(m_folder);
    // isRollback is false when no floor is kept, so *last in the message is read only when last
    // holds a value. With floor 12, release 11 is refused and release 12 passes.
    if (isRollback(release->release, last)) {
        refuse(QStringLiteral("Aggiornamento rifiutato: il server offre il rilascio %1, precedente all'ultimo "
                              "installato (%2).")
                   .arg(release->release)
                   .arg(*last));
        return;
    }
    // The floor rises before anything of the release is installed: a release cut
    // half way is never followed by an older one putting its files back.
    if ((!last || release->release > *last) && !storeAcceptedRelease(m_folder, release->release)) {
        refuse(QStringLiteral("Aggiornamento non possibile: impossibile registrare il rilascio %1 (LastAcceptedRelease "
                              "nella sezione [Tidewell] di Parametri/Installazione.ini).")
                   .arg(release->release));
        return;
    }
    // The hashes are kept only once every check has passed; installArchive looks each archive up
    // in them.
    m_archiveSha256 = std::move(*archiveSha256);
    // The rename is the acceptance: only now does the list take the final name that ApriFileLista
    // reads.
    if (!QFile::rename(part(list), list)) {
        refuse(QStringLiteral("Impossibile salvare l'elenco degli aggiornamenti in %1.").arg(list));
        return;
    }
    // mid(1) skips the list's .part, which is already renamed; its signature and the other four
    // files are removed.
    for (const QString& file : parts.mid(1))
        QFile::remove(file);
    ApriFileLista();
}

void UpdateRun::ApriFileLista()
{
    setProgress(2);
    // On nullopt the run stops at this step.
    const std::optional<QStringList> lines = readListLines(tempFile(kListName));
    if (!lines)
        return;
    // Folder lines make their folders at once. A file line whose path fails releaseSegments is
    // logged and refused. Every other line goes to m_list1, including a line with an empty file
    // key.
    for (const QString& line : *lines) {
        if (isFolderLine(line))
            makeFolder(line);
        else if (!fileLineKey(line).isEmpty() && !releaseSegments(relativePathOf(line)))
            refuseLine(line);
        else
            m_list1 << line;
    }
    m_view.setStepBold(1);
    // The scan reports often, and the view is touched only when the value or the maximum changes.
    // The -1 starting values let the first report through.
    int shownValue = -1;
    int shownMaximum = -1;
    m_list2 = FindFilesAPI(m_folder, m_settings.dateFormat, [&](int value, int maximum) {
                  if (maximum != shownMaximum)
                      setProgressMaximum(shownMaximum = maximum);
                  if (value != shownValue)
                      setProgress(shownValue = value);
              }).lines;
    setProgress(3);
    VerificaAggiornamentiLista();
}

void UpdateRun::makeFolder(const QString& line)
{
    const std::optional<QStringList> segments = releaseSegments(folderPart(line));
    if (!segments) {
        refuseLine(line);
        return;
    }
    // One level only: a folder whose parent is missing is not made.
    const QString parent =
        platform::paths::resolve(m_folder, segments->mid(0, segments->size() - 1).join(QLatin1Char('/')));
    // For segments a, b, c the parent is a/b under the program folder. c is made only when a/b is
    // a folder and nothing named c is already there, a file included.
    if (QFileInfo(parent).isDir() && !QFileInfo::exists(platform::paths::resolve(parent, segments->last())))
        QDir(parent).mkdir(segments->last());
}

void UpdateRun::refuseLine(const QString& line)
{
    appendErrorLine(m_folder,
                    QStringLiteral("riga dell'elenco scartata, il percorso non è consentito: \"%1\"").arg(line));
    // allOk set to false makes Fine show the failure report; the run itself goes on.
    m_flags.allOk = false;
}

void UpdateRun::VerificaAggiornamentiLista()
{
    // The bar gets one step per list line, plus two.
    setProgressMaximum(int(m_list1.size()) + 2);
    m_view.setOverallCaption(QStringLiteral("Analisi in corso"));
    // Next stays disabled while the comparison runs, so the wizard cannot move on in the middle of
    // it.
    m_view.setNextEnabled(false);
    m_list3 = stages::VerificaAggiornamentiLista(m_list1, m_list2, [this](int index) { setProgress(index); });
    m_view.setOverallCaption(QStringLiteral("Avanzamento globale aggiornamenti"));
    m_view.setNextEnabled(true);
    setProgress(4);
    m_view.setPhase(2);
    if (!m_list3.isEmpty()) {
        // What a program starting after a kill from here on reads in the run row.
        m_view.setRunDescription(QStringLiteral("Installazione degli aggiornamenti in corso"));
        setProgress(0);
        setProgressMaximum(int(m_list3.size()));
        RicercaAggiornamenti();
        return;
    }
    // With nothing to download, the bar is filled and the wizard moves on without CopiaFileFine.
    MsgBox(QStringLiteral("Non sono disponibili aggiornamenti. Il sistema risulta aggiornato."), platform::ui::Button::Ok,
           platform::ui::Icon::Information);
    setProgress(m_progressMaximum);
    m_view.CmdAvanti_Click();
}

void UpdateRun::RicercaAggiornamenti()
{
    if (m_list3.isEmpty())
        return;
    // Refused lines are skipped inside this loop, without recursion. An accepted line returns
    // after starting its fetch, and installArchive calls back here when that archive is done.
    for (;;) {
        // The last index means every line has been handled. With 3 lines m_selected reaches 2, and
        // the next call runs the final copy.
        if (m_selected == int(m_list3.size()) - 1) {
            setProgress(m_progressMaximum);
            CopiaFileFine();
            return;
        }
        ++m_selected;
        setProgress(m_progress + 1);
        m_view.setStepBold(2);
        m_view.setStepCaption(
            2, QStringLiteral("Scaricamento In corso: %1 di %2").arg(m_selected + 1).arg(m_list3.size()));
        const QString relativePath = relativePathOf(m_list3.at(m_selected));
        m_view.setEntryCaption(relativePath);
        // A line whose path fails releaseSegments is refused, and the loop moves on to the next
        // line.
        if (releaseSegments(relativePath)) {
            fetchArchive();
            return;
        }
        refuseLine(m_list3.at(m_selected));
    }
}

void UpdateRun::fetchArchive()
{
    QString url = archiveUrl(m_settings.server, relativePathOf(m_list3.at(m_selected)));
    if (!usableUrl(url, QStringLiteral("Problema con lo scaricamento. Azione Fallita")))
        return;
    // The local name is the URL's last segment, so "\bin\a b.dll" is saved as a%20b.dll.zip.
    // Earlier copies of the archive and of its signature are removed first.
    m_archive = tempFile(NomeFileDaUrl(url));
    QFile::remove(m_archive);
    QFile::remove(sig(m_archive));
    m_fetching = Fetching::Archive;
    m_queue.start({{url, part(m_archive)}, {signatureUrl(url), part(sig(m_archive))}});
    m_view.clearPercentage();
}

void UpdateRun::installArchive()
{
    const QString line = m_list3.at(m_selected);
    // value() gives an empty array for a key that the archives file does not name, and the
    // installer receives that empty array as the release hash.
    const QStringList segments = releaseSegments(relativePathOf(line)).value_or(QStringList());
    const QByteArray releaseSha256 = m_archiveSha256.value(archiveKey(segments));
    // A new installer is built for each archive. It gets the line, the final archive name, the
    // downloaded part with its signature, and the archives file's hash.
    ArchiveInstaller(m_folder, m_settings.publicKey, m_flags, m_batch)
        .install({line, m_archive, part(m_archive), part(sig(m_archive)), releaseSha256});
    // This call starts the next line only once the installation has returned, as the comment in
    // Fine relies on.
    RicercaAggiornamenti();
}

void UpdateRun::CopiaFileFine()
{
    m_view.setStepBold(3);
    stages::CopiaFileFine(m_folder, m_list3);
    m_view.CmdAvanti_Click();
}

void UpdateRun::Fine()
{
    // An archive is installed without a pass of the event loop: "Fine" never comes in the middle of one.
    ArrestaConnessione();
    // The result is not checked; the finish goes on either way.
    m_batch.runIfDelivered();
    // The finish goes on whatever the upgrade met; the operator can run it again
    // from the last page, and the log keeps what went wrong.
    try {
        VerificaDatabase();
    } catch (const std::exception& e) {
        // Any std::exception is logged here; errorOf gives it a number and a description.
        qCWarning(lcRun) << "database upgrade at the finish failed:" << platform::errorOf(e).numberAndDescription();
    }
    m_view.deleteRunRows();
    // The report appears when any refused line or failed installation cleared allOk.
    if (!m_flags.allOk)
        showFailureReport(m_folder);
    m_view.endProgram();
}

void UpdateRun::VerificaDatabase()
{
    // Companies the upgrader did not bring up are listed one per line, in a single box.
    const QStringList notUpgraded = stages::VerificaDatabase(m_folder, m_flags.structure, m_view);
    if (!notUpgraded.isEmpty())
        MsgBox(QStringLiteral("Aggiornamento dei database non riuscito per:\r") + notUpgraded.join(u'\r'),
               platform::ui::Button::Ok, platform::ui::Icon::Exclamation);
}

void UpdateRun::CmdAggiorna_Click()
{
    // Only platform::Error is caught and shown; other exceptions leave this method, unlike in
    // Fine.
    try {
        VerificaDatabase();
    } catch (const platform::Error& e) {
        MsgBox(QStringLiteral("Aggiornamento dei database non riuscito:\r") + e.numberAndDescription(),
               platform::ui::Button::Ok, platform::ui::Icon::Exclamation);
    }
}

} // namespace updater::stages
