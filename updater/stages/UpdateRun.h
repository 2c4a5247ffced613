#pragma once
// An update run as the wizard drives it, each stage started by the one before:
// the update list with its signature, release stamp and archives file, checked;
// its folders made and its file lines compared with the installation; each archive
// to fetch with its signature, checked and installed; the final copy; then the
// wizard moves on.
// "Fine" runs the update batch and upgrades the companies. Boxes are the wizard's
// own; everything else goes through the WizardView.
#include "updater/stages/FetchQueue.h"
#include "updater/stages/HttpDownload.h"
#include "updater/stages/TidewellSettings.h"
#include "updater/stages/UpdateBatch.h"
#include "updater/stages/WizardView.h"

#include <QByteArray>
#include <QMap>
#include <QObject>
#include <QStringList>

namespace updater::stages {

class UpdateRun : public QObject {
    Q_OBJECT
public:
    // The program folder ends with "/"; the flags live as long as the program.
    UpdateRun(const QString& programFolder, UpdateFlags flags, WizardView& view, QObject* parent = nullptr);
    // A download still going stops; its partial files go.
    ~UpdateRun() override;

    void setProxy(const RunProxy& proxy) { m_download.setProxy(proxy); }
    void setTimings(const DownloadTimings& timings) { m_download.setTimings(timings); }

    // Starts a run (the wizard's page 2); a run still going is stopped first.
    void AggiornaProgramma();
    // "Fine": stops a download, runs the update
    // batch, VerificaDatabase (failures ignored), removes the run rows, shows the
    // failure report when an installation failed, and ends the program.
    void Fine();
    // "Aggiorna Database": VerificaDatabase, a failure shown in a box.
    void CmdAggiorna_Click();
    // A box names the companies Schemora did not bring up. Throws platform::Error.
    void VerificaDatabase();
    // Stops the download in progress (the wizard closing); its partial files go.
    void ArrestaConnessione();

    bool isDownloading() const { return m_queue.isRunning(); }
    // The update list's file lines, the local lines left unmatched, the download list.
    const QStringList& List1() const { return m_list1; }
    const QStringList& List2() const { return m_list2; }
    const QStringList& List3() const { return m_list3; }
    int selectedLine() const { return m_selected; }

private:
    QString tempFile(const QString& name) const;
    void setProgress(int value);
    void setProgressMaximum(int maximum);
    // Empties the size labels; false, after its box, when the address makes no request
    // (the scheme is cut off `url`).
    bool usableUrl(QString& url, const QString& noAddress);
    void CmdScaricaFile_Click();
    void onFetched();
    void onFetchFailed(const QString& message);
    void checkRelease();
    void ApriFileLista();
    void makeFolder(const QString& line);
    void refuseLine(const QString& line);
    void VerificaAggiornamentiLista();
    void RicercaAggiornamenti();
    void fetchArchive();
    void installArchive();
    void CopiaFileFine();

    enum class Fetching { Nothing, List, Archive };

    QString m_folder;
    UpdateFlags m_flags;
    WizardView& m_view;
    TidewellSettings m_settings;
    HttpDownload m_download;
    FetchQueue m_queue;
    UpdateBatch m_batch;
    Fetching m_fetching = Fetching::Nothing;
    QStringList m_list1;
    QStringList m_list2;
    QStringList m_list3;
    int m_selected = -1;
    int m_progress = 0;
    int m_progressMaximum = 100;
    QMap<QString, QByteArray> m_archiveSha256; // the archives file's, by archiveKey()
    QString m_archive; // temp/<name>.zip of the line being fetched
};

} // namespace updater::stages
