#pragma once
// A small lexer for Access-dialect SQL text: string literals, quoted names and
// #date# literals become single tokens, so that rewriting never looks inside them.
#include <QList>
#include <QString>
#include <QStringList>

namespace platform::db::sqltext {

enum class Kind { Space, Word, Number, String, DQString, Bracket, Backtick, Date, Symbol };

struct Token {
    Kind kind;
    QString text;
    bool is(Kind k) const { return kind == k; }
    // A word equal to kw without regard to case.
    bool isWord(QLatin1StringView kw) const
    {
        return kind == Kind::Word && text.compare(kw, Qt::CaseInsensitive) == 0;
    }
    bool isSymbol(QLatin1StringView s) const { return kind == Kind::Symbol && text == s; }
    bool isName() const
    {
        return kind == Kind::Word || kind == Kind::Bracket || kind == Kind::Backtick
            || kind == Kind::DQString;
    }
    // A name without its quotes or brackets.
    QString name() const;
};

using Tokens = QList<Token>;

Tokens lex(const QString& sql);
QString join(const Tokens& tokens, qsizetype from = 0, qsizetype to = -1);

// Index of the next token that is not a blank at or after i; tokens.size() when none.
qsizetype skipSpace(const Tokens& tokens, qsizetype i);
// Index of the token after the bracket that closes the "(" at i (depth counting).
// Throws platform::Error when it is never closed.
qsizetype matchParen(const Tokens& tokens, qsizetype i);
// Throws platform::Error unless every "(" outside literals has its ")" after it.
void requireBalancedParentheses(const Tokens& tokens);
// Drops blanks at both ends.
Tokens trimmed(const Tokens& tokens);
// Splits at commas outside parentheses.
QList<Tokens> splitTopLevel(const Tokens& tokens, qsizetype from, qsizetype to);

// The one table a "select ... from T [alias] [where|order by ...]" reads; empty
// for a join, a union, a subquery in FROM, grouping or no table.
QString singleBaseTable(const QString& sql);

} // namespace platform::db::sqltext
