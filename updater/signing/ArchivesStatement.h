#pragma once
// The statement of a release's archives, signed beside its stamp ("<list>.archivi"):
// the stamp's own line first ("12 <64 hex digits>"), then one line for each archive
// of the release, its SHA-256 and its path below the list's folder ("<64 hex digits>
// bin/a.dll.zip"). The stamp stays the single line every installed updater reads;
// this file, which only the updaters that check archives ask for, ties each archive
// to the release, so an older signed archive cannot travel with a newer list.
#include "updater/signing/ReleaseStatement.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <optional>

namespace updater::signing {

struct ArchivesStatement {
    ReleaseStatement release;
    QMap<QString, QByteArray> archiveSha256; // by the archive's path below the list's folder, "/" between names
};

// The text, each line ending with LF, the archives in their paths' order.
QByteArray archivesText(const ArchivesStatement& statement);
// nullopt unless the text is such lines (LF or CR LF between them, the last one
// ended or not), no archive named twice.
std::optional<ArchivesStatement> parseArchives(const QByteArray& text);

} // namespace updater::signing
