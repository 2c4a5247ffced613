#pragma once
// Extraction of chosen entries of an open archive into a folder, safely: every
// entry is checked before anything is written (plain names only, no links),
// folders are walked without following links, files are replaced whole.
#include "updater/zip/ArchiveEntry.h"

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

namespace updater::ZipDll {

class TargetFolder;

class Extraction {
public:
    Extraction(zip_t* archive, const QString& folder);

    // An UnzipResult; `info` names each entry extracted, or the one that failed and why.
    int run(const std::vector<ArchiveEntry>& entries, QString& info);

private:
    int extract(TargetFolder& target, const ArchiveEntry& entry, QString& line);
    int extractFile(TargetFolder& target, const ArchiveEntry& entry, const QStringList& segments,
                    QString& line);
    // Asked once per extraction, at the first encrypted entry.
    const QByteArray& password();

    zip_t* m_archive;
    QString m_folder;
    std::optional<QByteArray> m_password;
};

} // namespace updater::ZipDll
