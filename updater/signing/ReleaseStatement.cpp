/*
 * Writes and reads the stamp's one-line statement, and hashes a file's content into the lower-case
 * hex that the statement carries.
 */
#include "updater/signing/ReleaseStatement.h"

#include <QCryptographicHash>
#include <QFile>
#include <QRegularExpression>

namespace updater::signing {

QByteArray statementText(const ReleaseStatement& statement)
{
    return QByteArray::number(statement.release) + ' ' + statement.listSha256 + '\n';
}

std::optional<ReleaseStatement> parseStatement(const QByteArray& text)
{
    // At most 19 digits keeps the number within quint64, and the hash must be lower-case, as toHex
    // writes it.
    static const QRegularExpression line(QStringLiteral("^([0-9]{1,19}) ([0-9a-f]{64})(\r\n|\n)?$"));
    const QRegularExpressionMatch match = line.match(QString::fromLatin1(text));
    if (!match.hasMatch())
        return std::nullopt;
    bool ok = false;
    const quint64 release = match.captured(1).toULongLong(&ok);
    if (!ok)
        return std::nullopt;
    return ReleaseStatement{release, match.captured(2).toLatin1()};
}

QByteArray fileSha256(const QString& file)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // An error partway through reading also gives an empty result, not the hash of part of the
    // file.
    if (!hash.addData(&in))
        return {};
    return hash.result().toHex();
}

} // namespace updater::signing
