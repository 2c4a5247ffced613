/*
 * Splits SQL text into tokens and provides helpers that walk the token list. lex makes one pass
 * over the text and gives each token a kind plus the exact text it covers, so joining every token
 * gives back the input unchanged. The other functions work on that list by index: skipSpace and
 * trimmed step over blanks; matchParen, requireBalancedParentheses and splitTopLevel count
 * parenthesis depth; singleBaseTable lexes a SELECT to find whether it reads just one table.
 * Literals and quoted names are single tokens, so a comma or parenthesis inside them is never
 * counted.
 */
#include "platform/db/SqlText.h"

#include "platform/errors/Error.h"

namespace platform::db::sqltext {

// Strips the first and last characters of the quoted kinds and undoes a doubled closing quote: the
// Backtick token `a``b` gives a`b, and the DQString "x""y" gives x"y. A Bracket has no escape, so
// its inner text is kept as it is. Every other kind returns its text unchanged, String included.
QString Token::name() const
{
    switch (kind) {
    case Kind::Bracket:
        return text.mid(1, text.size() - 2);
    case Kind::Backtick:
        return text.mid(1, text.size() - 2).replace(QStringLiteral("``"), QStringLiteral("`"));
    case Kind::DQString:
        return text.mid(1, text.size() - 2).replace(QStringLiteral("\"\""), QStringLiteral("\""));
    default:
        return text;
    }
}

// A word starts with a letter or underscore, and digits and '$' may follow. So Tot$1 is one word,
// while a leading '$' falls to the Symbol case.
static bool isWordStart(QChar c) { return c.isLetter() || c == u'_'; }
static bool isWordChar(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$'; }

// Text between '#' signs that can be a date: digits, separators, a time, AM/PM.
static bool looksLikeDate(QStringView inner)
{
    // Requiring a leading digit keeps text like #temp# from being a date. After that only digits,
    // the listed separators and the AM/PM letters may appear.
    if (inner.isEmpty() || !inner.front().isDigit())
        return false;
    for (QChar c : inner) {
        if (!(c.isDigit() || c == u'-' || c == u'/' || c == u':' || c == u' ' || c == u'.'
              || c == u'A' || c == u'P' || c == u'M' || c == u'a' || c == u'p' || c == u'm'))
            return false;
    }
    return true;
}

// A quoted run starting at i with quote q, the quote doubled inside; returns the end.
static qsizetype quotedEnd(const QString& s, qsizetype i, QChar close, bool doubled)
{
    // Scanning starts after the opening quote. When doubled is set, a pair of closing quotes is
    // skipped as one escaped quote. For 'it''s' starting at 0, the pair at 3 and 4 is skipped and
    // the result is 7. For brackets, doubled is false, so the first ']' closes.
    qsizetype j = i + 1;
    while (j < s.size()) {
        if (s[j] == close) {
            if (doubled && j + 1 < s.size() && s[j + 1] == close) {
                j += 2;
                continue;
            }
            return j + 1;
        }
        ++j;
    }
    return s.size(); // unterminated: the rest is the literal
}

Tokens lex(const QString& s)
{
    Tokens out;
    // The reserve is only a size guess; the list grows past it as needed.
    out.reserve(s.size() / 3 + 4);
    qsizetype i = 0;
    const qsizetype n = s.size();
    while (i < n) {
        const QChar c = s[i];
        qsizetype j = i + 1;
        // Kind stays Symbol unless a branch below changes it. A lone character such as ',' or '('
        // is then one Symbol token, and j = i + 1 already covers it.
        Kind kind = Kind::Symbol;
        if (c.isSpace()) {
            while (j < n && s[j].isSpace())
                ++j;
            kind = Kind::Space;
        } else if (c == u'\'') {
            j = quotedEnd(s, i, u'\'', true);
            kind = Kind::String;
        } else if (c == u'"') {
            j = quotedEnd(s, i, u'"', true);
            kind = Kind::DQString;
        } else if (c == u'[') {
            j = quotedEnd(s, i, u']', false);
            kind = Kind::Bracket;
        } else if (c == u'`') {
            j = quotedEnd(s, i, u'`', true);
            kind = Kind::Backtick;
        } else if (c == u'#') {
            // A '#' with no closing '#', or whose inner text is not date-like, falls through as a
            // one-character Symbol. #1-2# becomes one Date token.
            const qsizetype close = s.indexOf(u'#', i + 1);
            if (close > i && looksLikeDate(QStringView(s).mid(i + 1, close - i - 1))) {
                j = close + 1;
                kind = Kind::Date;
            }
        } else if (isWordStart(c)) {
            while (j < n && isWordChar(s[j]))
                ++j;
            kind = Kind::Word;
        } else if (c.isDigit() || (c == u'.' && i + 1 < n && s[i + 1].isDigit())) {
            while (j < n && (s[j].isDigit() || s[j] == u'.'))
                ++j;
            // An exponent is taken only when digits follow the 'e', with an optional sign between,
            // so 1e5 and 2E-3 are one Number. In 1e no exponent is taken; the 'e' then starts a
            // word tail, and the whole run becomes the Word 1e.
            if (j < n && (s[j] == u'e' || s[j] == u'E')) {
                qsizetype k = j + 1;
                if (k < n && (s[k] == u'+' || s[k] == u'-'))
                    ++k;
                if (k < n && s[k].isDigit()) {
                    j = k;
                    while (j < n && s[j].isDigit())
                        ++j;
                }
            }
            // "12abc" is a name in some engines; keep it one word
            if (j < n && isWordStart(s[j])) {
                while (j < n && isWordChar(s[j]))
                    ++j;
                kind = Kind::Word;
            } else {
                kind = Kind::Number;
            }
        } else if (j < n) {
            const QChar d = s[j];
            if ((c == u'<' && (d == u'>' || d == u'=')) || (c == u'>' && d == u'=')
                || (c == u'!' && d == u'=') || (c == u'|' && d == u'|'))
                ++j;
        }
        // Tokens are consecutive slices of s with no gaps, which is what lets join rebuild the
        // text.
        out.append(Token{kind, s.mid(i, j - i)});
        i = j;
    }
    return out;
}

QString join(const Tokens& tokens, qsizetype from, qsizetype to)
{
    // A negative or too-large end means the end of the list; from is used as given.
    if (to < 0 || to > tokens.size())
        to = tokens.size();
    QString out;
    for (qsizetype i = from; i < to; ++i)
        out += tokens[i].text;
    return out;
}

qsizetype skipSpace(const Tokens& tokens, qsizetype i)
{
    while (i < tokens.size() && tokens[i].kind == Kind::Space)
        ++i;
    return i;
}

static Error unbalanced(const char* what)
{
    return Error(Error::DriverError,
                 QStringLiteral("Parentesi non bilanciate nell'istruzione SQL: %1.").arg(QString::fromUtf8(what)));
}

static const char* const kUnclosed = "una \"(\" non è chiusa";

// Counts depth from i and returns one past the ')' that brings the depth back to zero. For the
// tokens ( a ( b ) ) starting at 0, the result is 6. Reaching the end first throws the unclosed
// error.
qsizetype matchParen(const Tokens& tokens, qsizetype i)
{
    int depth = 0;
    for (; i < tokens.size(); ++i) {
        if (tokens[i].isSymbol(QLatin1StringView("(")))
            ++depth;
        else if (tokens[i].isSymbol(QLatin1StringView(")"))) {
            if (--depth == 0)
                return i + 1;
        }
    }
    throw unbalanced(kUnclosed);
}

void requireBalancedParentheses(const Tokens& tokens)
{
    // Throws as soon as a ')' drops the depth below zero, so ") (" is refused even though the
    // counts match. Depth still open at the end is the unclosed case.
    int depth = 0;
    for (const Token& t : tokens) {
        if (t.isSymbol(QLatin1StringView("(")))
            ++depth;
        else if (t.isSymbol(QLatin1StringView(")")) && --depth < 0)
            throw unbalanced("una \")\" non ha la sua \"(\"");
    }
    if (depth > 0)
        throw unbalanced(kUnclosed);
}

Tokens trimmed(const Tokens& tokens)
{
    qsizetype a = 0;
    qsizetype b = tokens.size();
    // An all-blank list comes back empty, because a meets b.
    while (a < b && tokens[a].kind == Kind::Space)
        ++a;
    while (b > a && tokens[b - 1].kind == Kind::Space)
        --b;
    return tokens.mid(a, b - a);
}

// Only commas at depth 0 split; commas inside parentheses stay in the current part. Each part is
// trimmed, so "a, f(b, c)" gives two parts. An empty range, or a trailing comma, still adds one
// empty last part.
QList<Tokens> splitTopLevel(const Tokens& tokens, qsizetype from, qsizetype to)
{
    QList<Tokens> parts;
    Tokens current;
    int depth = 0;
    for (qsizetype i = from; i < to; ++i) {
        const Token& t = tokens[i];
        if (t.isSymbol(QLatin1StringView("(")))
            ++depth;
        else if (t.isSymbol(QLatin1StringView(")")))
            --depth;
        if (depth == 0 && t.isSymbol(QLatin1StringView(","))) {
            parts.append(trimmed(current));
            current.clear();
            continue;
        }
        current.append(t);
    }
    parts.append(trimmed(current));
    return parts;
}

QString singleBaseTable(const QString& sql)
{
    // The search works on tokens, so keywords inside strings or quoted names are never seen.
    const Tokens t = lex(sql);
    qsizetype i = skipSpace(t, 0);
    if (i >= t.size() || !t[i].isWord(QLatin1StringView("select")))
        return {};
    // Find FROM at depth 0; grouping, DISTINCT and UNION make rows that map to no
    // single row of a table.
    int depth = 0;
    qsizetype from = -1;
    for (qsizetype k = i + 1; k < t.size(); ++k) {
        const Token& tk = t[k];
        if (tk.isSymbol(QLatin1StringView("(")))
            ++depth;
        else if (tk.isSymbol(QLatin1StringView(")")))
            --depth;
        else if (depth == 0 && tk.kind == Kind::Word) {
            if (tk.isWord(QLatin1StringView("union")) || tk.isWord(QLatin1StringView("group"))
                || tk.isWord(QLatin1StringView("having")) || tk.isWord(QLatin1StringView("distinct"))
                || tk.isWord(QLatin1StringView("distinctrow")) || tk.isWord(QLatin1StringView("into")))
                return {};
            // Only the first FROM at depth 0 counts; a FROM in a parenthesised subquery is deeper
            // and ignored. The loop still runs to the end, so a later UNION, GROUP or INTO at
            // depth 0 still gives empty.
            if (from < 0 && tk.isWord(QLatin1StringView("from")))
                from = k;
        }
    }
    if (from < 0)
        return {};
    qsizetype k = skipSpace(t, from + 1);
    // The token after FROM must be a name; a '(' for a subquery in FROM gives empty.
    if (k >= t.size() || !t[k].isName())
        return {};
    // name() removes brackets or quotes, so from [Order Lines] yields Order Lines.
    QString table = t[k].name();
    k = skipSpace(t, k + 1);
    // "owner.table" is not used by the suite; treat a dotted name as not updatable
    if (k < t.size() && t[k].isSymbol(QLatin1StringView(".")))
        return {};
    // optional alias
    if (k < t.size() && t[k].isWord(QLatin1StringView("as")))
        k = skipSpace(t, k + 1);
    // Clause words are not taken as an alias. In "from T where x = 1", WHERE is tested below
    // rather than skipped. LIMIT and the others reach the end test and give empty.
    static const char* const clauseWords[] = {"where", "order", "limit", "group", "having", "union"};
    auto isClause = [&](const Token& tk) {
        for (const char* w : clauseWords)
            if (tk.isWord(QLatin1StringView(w)))
                return true;
        return false;
    };
    if (k < t.size() && t[k].isName() && !isClause(t[k]))
        k = skipSpace(t, k + 1);
    // Only nothing, a ';', WHERE or ORDER may follow the table and its alias. "select * from T t
    // where ..." gives T, while "from T, U" or "from T join U" stops at the comma or JOIN and
    // gives empty.
    if (k >= t.size() || t[k].isSymbol(QLatin1StringView(";")))
        return table;
    if (t[k].isWord(QLatin1StringView("where")) || t[k].isWord(QLatin1StringView("order")))
        return table;
    return {}; // a comma, a JOIN, anything else
}

} // namespace platform::db::sqltext
