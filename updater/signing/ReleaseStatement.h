#pragma once
// The release stamp's statement, signed like the list it goes with: the release's
// number and the SHA-256 of that list on its first line ("12 <64 hex digits>"),
// then one line for each archive of the release, its SHA-256 and its path below
// the list's folder ("<64 hex digits> bin/a.dll.zip"). Binding them in one signed
// text is what keeps an older list, or an older archive, from travelling with a
// newer number.
#include <QByteArray>
#include <QMap>
#include <QString>
#include <QtGlobal>
#include <optional>

namespace updater::signing {

struct ReleaseStatement {
    quint64 release = 0;
    QByteArray listSha256;                   // 64 lower-case hex digits
    QMap<QString, QByteArray> archiveSha256; // by the archive's path below the list's folder, "/" between names
};

// The stamp's text, each line ending with LF, the archives in their paths' order.
QByteArray statementText(const ReleaseStatement& statement);
// nullopt unless the text is such lines (LF or CR LF between them, the last one
// ended or not), no archive named twice.
std::optional<ReleaseStatement> parseStatement(const QByteArray& text);
// The SHA-256 of a file's content in lower-case hex; empty when it cannot be read.
QByteArray fileSha256(const QString& file);

} // namespace updater::signing
