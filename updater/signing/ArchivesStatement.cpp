/*
 * Writes and reads the archives statement: the release statement's line, handled by statementText
 * and parseStatement, followed by one "hash path" line per archive. Parsing refuses the whole text
 * at the first line that does not fit or that repeats a path.
 */
#include "updater/signing/ArchivesStatement.h"

#include <QList>
#include <QRegularExpression>

namespace updater::signing {

QByteArray archivesText(const ArchivesStatement& statement)
{
    QByteArray text = statementText(statement.release);
    // QMap walks its keys in order, so the lines come out sorted by path.
    for (auto archive = statement.archiveSha256.cbegin(); archive != statement.archiveSha256.cend(); ++archive)
        text += archive.value() + ' ' + archive.key().toUtf8() + '\n';
    return text;
}

std::optional<ArchivesStatement> parseArchives(const QByteArray& text)
{
    static const QRegularExpression archive(QStringLiteral("^([0-9a-f]{64}) ([^\\r\\n]+)$"));
    QList<QByteArray> lines = text.split('\n');
    // A final line end closes the last line; it does not open another.
    if (lines.size() > 1 && lines.last().isEmpty())
        lines.removeLast();
    for (QByteArray& line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
    }

    // split always gives at least one line. For an empty text that line is empty, and
    // parseStatement refuses it.
    const std::optional<ReleaseStatement> release = parseStatement(lines.first());
    if (!release)
        return std::nullopt;
    ArchivesStatement statement{*release, {}};
    for (const QByteArray& line : lines.mid(1)) {
        const QRegularExpressionMatch match = archive.match(QString::fromUtf8(line));
        if (!match.hasMatch() || statement.archiveSha256.contains(match.captured(2)))
            return std::nullopt;
        statement.archiveSha256.insert(match.captured(2), match.captured(1).toLatin1());
    }
    return statement;
}

} // namespace updater::signing
