#include "updater/signing/ReleaseStatement.h"

#include <QCryptographicHash>
#include <QFile>
#include <QList>
#include <QRegularExpression>

namespace updater::signing {

QByteArray statementText(const ReleaseStatement& statement)
{
    QByteArray text = QByteArray::number(statement.release) + ' ' + statement.listSha256 + '\n';
    for (auto archive = statement.archiveSha256.cbegin(); archive != statement.archiveSha256.cend(); ++archive)
        text += archive.value() + ' ' + archive.key().toUtf8() + '\n';
    return text;
}

std::optional<ReleaseStatement> parseStatement(const QByteArray& text)
{
    static const QRegularExpression first(QStringLiteral("^([0-9]{1,19}) ([0-9a-f]{64})$"));
    static const QRegularExpression archive(QStringLiteral("^([0-9a-f]{64}) ([^\\r\\n]+)$"));
    QList<QByteArray> lines = text.split('\n');
    // A final line end closes the last line; it does not open another.
    if (lines.size() > 1 && lines.last().isEmpty())
        lines.removeLast();
    for (QByteArray& line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
    }

    const QRegularExpressionMatch head = first.match(QString::fromLatin1(lines.first()));
    if (!head.hasMatch())
        return std::nullopt;
    bool ok = false;
    ReleaseStatement statement{head.captured(1).toULongLong(&ok), head.captured(2).toLatin1(), {}};
    if (!ok)
        return std::nullopt;
    for (const QByteArray& line : lines.mid(1)) {
        const QRegularExpressionMatch match = archive.match(QString::fromUtf8(line));
        if (!match.hasMatch() || statement.archiveSha256.contains(match.captured(2)))
            return std::nullopt;
        statement.archiveSha256.insert(match.captured(2), match.captured(1).toLatin1());
    }
    return statement;
}

QByteArray fileSha256(const QString& file)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&in))
        return {};
    return hash.result().toHex();
}

} // namespace updater::signing
