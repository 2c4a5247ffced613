#pragma once
// The installation of one fetched archive, before the next one is fetched. The
// archive and its signature arrive as partial files; nothing of them is used, not
// even kept in the temp folder, before the signature, the binding to the list
// line and the SHA-256 the release's archives file names for it are checked. Then
// the archive takes its name, gets the line's file time and is either left for the
// outside installer (the updater's own program and the patch program) or unpacked
// in place and removed. Every failure is one line of the error file and clears the
// all-ok flag.
#include "updater/stages/WizardView.h"

#include <QString>

namespace updater::stages {

class UpdateBatch;

// What a fetched archive is: its list line, its place in temp and the partial files.
struct FetchedArchive {
    QString line;          // the download list's line
    QString archive;       // temp/<file name>.zip
    QString archivePart;   // what arrived for it
    QString signaturePart; // what arrived for its ".sig"
    QByteArray releaseSha256; // what the release's archives file names for it; empty: nothing
};

class ArchiveInstaller {
public:
    ArchiveInstaller(const QString& programFolder, const QString& publicKey, UpdateFlags flags, UpdateBatch& batch);

    void install(const FetchedArchive& fetched);

private:
    bool admit(const FetchedArchive& fetched, const QString& fileName);
    void fail(const QString& info);

    QString m_folder;
    QString m_publicKey;
    UpdateFlags m_flags;
    UpdateBatch& m_batch;
};

// Unpacks the archive's last top-level entry into the folder, replacing the file
// there. False, with the error-file line written and all-ok cleared, when the
// unpack failed.
bool ScompattaAggiornamento(const QString& archive, const QString& destinationFolder, const QString& programFolder,
                            UpdateFlags flags);

} // namespace updater::stages
