#pragma once
// Splits a description file into its statements: a statement ends with ";" at
// the end of a line; lines starting with "--" are comments.
#include <QList>
#include <QString>

namespace installation {

struct Statement {
    QString file;  // the file it comes from, as given to read()
    int line = 0;  // line of its first text, from 1
    QString text;  // without the closing ";"
};

class StatementReader {
public:
    // Throws platform::Error when the file cannot be read.
    static QList<Statement> read(const QString& file);
    static QList<Statement> parse(const QString& file, const QString& content);
};

} // namespace installation
