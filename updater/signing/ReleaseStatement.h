#pragma once
// The release stamp's statement, signed like the list it goes with: the release's
// number and the SHA-256 of that list, on one line ("12 <64 hex digits>"). Binding
// the two in one signed text is what keeps an older list from travelling with a
// newer number.
#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <optional>

namespace updater::signing {

struct ReleaseStatement {
    quint64 release = 0;
    QByteArray listSha256; // 64 lower-case hex digits
};

// The stamp's text, ending with LF.
QByteArray statementText(const ReleaseStatement& statement);
// nullopt unless the text is one such line (a final CR LF or LF allowed).
std::optional<ReleaseStatement> parseStatement(const QByteArray& text);
// The SHA-256 of a file's content in lower-case hex; empty when it cannot be read.
QByteArray fileSha256(const QString& file);

} // namespace updater::signing
