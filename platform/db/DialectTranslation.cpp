// Access-dialect statements into the engine's own: the tokens rendered, DML rewritten.
#include "platform/db/DialectBase.h"

#include "platform/errors/Error.h"

namespace platform::db {

using namespace sqltext;

QString DialectBase::renderToken(const Token& t) const
{
    switch (t.kind) {
    case Kind::Date: {
        QDateTime value;
        bool withTime = false;
        if (!parseAccessDate(t.text.mid(1, t.text.size() - 2), value, withTime))
            throw Error(Error::DriverError,
                        QStringLiteral("Data non valida nell'istruzione SQL: %1").arg(t.text));
        return dateLiteral(value, withTime);
    }
    case Kind::Word:
        if (t.isWord(QLatin1StringView("true")))
            return QStringLiteral("1");
        if (t.isWord(QLatin1StringView("false")))
            return QStringLiteral("0");
        return t.text;
    case Kind::Bracket:
        return quoteIdentifier(t.name());
    default:
        return t.text;
    }
}

QString DialectBase::render(const Tokens& tokens) const
{
    QString out;
    for (const Token& t : tokens)
        out += renderToken(t);
    return out;
}

QString DialectBase::translate(const QString& accessSql) const
{
    const Tokens t = lex(accessSql);
    // An unclosed "(" would otherwise lose the token before the end, and the
    // rest could read as another valid statement.
    requireBalancedParentheses(t);
    const qsizetype a = skipSpace(t, 0);
    if (a >= t.size())
        return accessSql;
    const qsizetype b = skipSpace(t, a + 1);
    if (b < t.size()) {
        if (t[a].isWord(QLatin1StringView("create"))) {
            if (t[b].isWord(QLatin1StringView("table")))
                return translateCreateTable(t, skipSpace(t, b + 1));
            if (t[b].isWord(QLatin1StringView("index")))
                return translateCreateIndex(t, b, false);
            if (t[b].isWord(QLatin1StringView("unique"))) {
                const qsizetype c = skipSpace(t, b + 1);
                if (c < t.size() && t[c].isWord(QLatin1StringView("index")))
                    return translateCreateIndex(t, c, true);
            }
        } else if (t[a].isWord(QLatin1StringView("alter")) && t[b].isWord(QLatin1StringView("table"))) {
            return translateAlterTable(t, skipSpace(t, b + 1));
        } else if (t[a].isWord(QLatin1StringView("drop")) && t[b].isWord(QLatin1StringView("index"))) {
            // DROP INDEX i ON t
            const qsizetype i = skipSpace(t, b + 1);
            const qsizetype on = skipSpace(t, i + 1);
            const qsizetype tb = skipSpace(t, on + 1);
            if (tb < t.size() && t[i].isName() && t[on].isWord(QLatin1StringView("on")) && t[tb].isName())
                return dropIndex(t[i].name(), t[tb].name()) + render(t.mid(tb + 1));
        }
    }
    return translateDml(t);
}

QString DialectBase::translateDml(Tokens t) const
{
    // "delete * from" / "delete t.* from" -> "delete from"
    for (qsizetype i = 0; i < t.size(); ++i) {
        if (!t[i].isWord(QLatin1StringView("delete")))
            continue;
        const qsizetype s = skipSpace(t, i + 1);
        if (s >= t.size())
            continue;
        qsizetype after = -1;
        if (t[s].isSymbol(QLatin1StringView("*"))) {
            after = s + 1;
        } else if (t[s].isName()) {
            const qsizetype dot = s + 1;
            if (dot + 1 < t.size() && t[dot].isSymbol(QLatin1StringView("."))
                && t[dot + 1].isSymbol(QLatin1StringView("*")))
                after = dot + 2;
        }
        if (after < 0)
            continue;
        const qsizetype f = skipSpace(t, after);
        if (f < t.size() && t[f].isWord(QLatin1StringView("from")))
            t.remove(s, f - s);
    }

    // DISTINCTROW is Access's; DISTINCT is the nearest everywhere else
    for (Token& tk : t)
        if (tk.isWord(QLatin1StringView("distinctrow")))
            tk.text = QStringLiteral("DISTINCT");

    // Access patterns have no escape character: a "\" in one is itself
    if (likeEscapesBackslash()) {
        for (qsizetype i = 0; i < t.size(); ++i) {
            if (!t[i].isWord(QLatin1StringView("like")))
                continue;
            const qsizetype p = skipSpace(t, i + 1);
            if (p < t.size() && t[p].kind == Kind::String)
                t[p].text.replace(u'\\', QStringLiteral("\\\\"));
        }
    }

    // "select [distinct] top N" -> LIMIT N at the end of that select
    if (!usesTop()) {
        QList<qsizetype> selects;
        for (qsizetype i = 0; i < t.size(); ++i)
            if (t[i].isWord(QLatin1StringView("select")))
                selects.append(i);
        // From the last select back, so the positions of the earlier ones hold.
        for (qsizetype si = selects.size() - 1; si >= 0; --si)
            moveTopToLimit(t, selects[si], si + 1);
    }
    return render(t);
}

// A select of a union reaches the next UNION; the last one reaches the union's
// ORDER BY, which orders the whole union.
static bool followsUnion(const Tokens& t, qsizetype sel)
{
    qsizetype k = sel - 1;
    while (k >= 0 && t[k].kind == Kind::Space)
        --k;
    if (k >= 0 && (t[k].isWord(QLatin1StringView("all")) || t[k].isWord(QLatin1StringView("distinct")))) {
        --k;
        while (k >= 0 && t[k].kind == Kind::Space)
            --k;
    }
    return k >= 0 && t[k].isWord(QLatin1StringView("union"));
}

void DialectBase::moveTopToLimit(Tokens& t, qsizetype sel, qsizetype number) const
{
    qsizetype k = skipSpace(t, sel + 1);
    if (k < t.size() && (t[k].isWord(QLatin1StringView("distinct")) || t[k].isWord(QLatin1StringView("all"))))
        k = skipSpace(t, k + 1);
    if (k >= t.size() || !t[k].isWord(QLatin1StringView("top")))
        return;
    const qsizetype n = skipSpace(t, k + 1);
    if (n >= t.size() || t[n].kind != Kind::Number)
        return;
    const qsizetype pc = skipSpace(t, n + 1);
    if (pc < t.size() && t[pc].isWord(QLatin1StringView("percent"))) {
        // Every row is what the select gives anyway; another share has no LIMIT.
        bool whole = false;
        if (t[n].text.toDouble(&whole) != 100.0 || !whole)
            throw Error(Error::DriverError,
                        QStringLiteral("SELECT TOP ... PERCENT non è supportato su questo database."));
        t.remove(k, skipSpace(t, pc + 1) - k);
        return;
    }
    const QString count = t[n].text;
    // remove "top N" and the blank after it
    t.remove(k, pc - k);

    // The end of this select: a ")" closing its parenthesis, a ";", the next
    // UNION, the union's ORDER BY, or the end.
    bool inUnion = followsUnion(t, sel);
    int depth = 0;
    qsizetype end = t.size();
    for (qsizetype j = sel + 1; j < t.size(); ++j) {
        if (t[j].isSymbol(QLatin1StringView("("))) {
            ++depth;
        } else if (t[j].isSymbol(QLatin1StringView(")"))) {
            if (--depth < 0) {
                end = j;
                break;
            }
        } else if (depth == 0 && t[j].isSymbol(QLatin1StringView(";"))) {
            end = j;
            break;
        } else if (depth == 0 && t[j].isWord(QLatin1StringView("union"))) {
            inUnion = true;
            end = j;
            break;
        } else if (depth == 0 && inUnion && t[j].isWord(QLatin1StringView("order"))) {
            end = j;
            break;
        }
    }
    while (end > sel + 1 && t[end - 1].kind == Kind::Space)
        --end;
    if (!inUnion) {
        t.insert(end, Token{Kind::Word, QStringLiteral(" LIMIT ") + count});
        return;
    }
    // A LIMIT inside a union would limit the whole union: the select becomes a
    // derived table of its own, limited alone.
    const QString alias = quoteIdentifier(QStringLiteral("top%1").arg(number));
    t.insert(end, Token{Kind::Word, QStringLiteral(" LIMIT %1) AS %2").arg(count, alias)});
    t.insert(sel, Token{Kind::Word, QStringLiteral("SELECT * FROM (")});
}

} // namespace platform::db
