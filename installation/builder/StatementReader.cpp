/*
 * Reads a file as UTF-8 and splits it into statements. Each statement carries the file name, the
 * 1-based line of its first text and its text without the closing semicolon. A statement ends only
 * on a line whose trimmed text ends with ";", so a semicolon inside a line stays in the text.
 */
#include "installation/builder/StatementReader.h"

#include "platform/errors/Error.h"

#include <QFile>
#include <QStringList>

namespace installation {

QList<Statement> StatementReader::read(const QString& file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        throw platform::Error(platform::Error::FileNotFound,
                              QStringLiteral("%1: %2").arg(file, f.errorString()));
    return parse(file, QString::fromUtf8(f.readAll()));
}

QList<Statement> StatementReader::parse(const QString& file, const QString& content)
{
    QList<Statement> statements;
    QStringList pending;
    int firstLine = 0;
    const QStringList lines = content.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        QString line = lines.at(i);
        // Strips the carriage return so CRLF files end lines the same way as LF files.
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        const QString trimmed = line.trimmed();
        // A "--" line is dropped even in the middle of a pending statement, so "-- a; b;" never
        // ends one.
        if (trimmed.startsWith(QLatin1String("--")))
            continue;
        if (pending.isEmpty()) {
            if (trimmed.isEmpty())
                continue;
            firstLine = i + 1;
        }
        if (trimmed.endsWith(QLatin1Char(';'))) {
            QString last = line;
            // Cuts at the last ";" so "VALUES ('uno; due', True);" keeps its inner semicolon.
            // Anything after that last ";" is dropped, which is only the trailing whitespace the
            // trimmed check allowed.
            last.truncate(last.lastIndexOf(QLatin1Char(';')));
            pending.append(last);
            const QString text = pending.join(QLatin1Char('\n')).trimmed();
            // A line holding only ";" yields empty text and adds no statement.
            if (!text.isEmpty())
                statements.append({file, firstLine, text});
            pending.clear();
        } else {
            pending.append(line);
        }
    }
    // A last statement may go without its ";".
    const QString rest = pending.join(QLatin1Char('\n')).trimmed();
    if (!rest.isEmpty())
        statements.append({file, firstLine, rest});
    return statements;
}

} // namespace installation
