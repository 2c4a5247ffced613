// Access-dialect DDL (CREATE TABLE, ALTER TABLE, CREATE INDEX) into the engine's own.
#include "platform/db/DialectBase.h"

#include "platform/errors/Error.h"

namespace platform::db {

using namespace sqltext;

// The first token is the column name. The type is read as an Access type when it parses; otherwise
// the engine's type word and any "(...)" after it are kept as rawType. All later tokens go to
// rest, except a primary key clause, which only sets primaryKey and pkName. An empty item gives a
// default ColumnDef with no name.
DialectBase::ColumnDef DialectBase::parseColumn(const Tokens& item) const
{
    ColumnDef def;
    if (item.isEmpty())
        return def;
    def.name = item[0].name();
    qsizetype next = 1;
    def.known = parseAccessTypeTokens(item, 1, def.type, next);
    if (!def.known) {
        // keep an engine type as written: its word and any "(...)"
        qsizetype k = skipSpace(item, 1);
        if (k < item.size() && item[k].kind == Kind::Word) {
            qsizetype e = k + 1;
            const qsizetype p = skipSpace(item, e);
            if (p < item.size() && item[p].isSymbol(QLatin1StringView("(")))
                e = matchParen(item, p);
            def.rawType = render(item.mid(k, e - k));
            next = e;
        } else {
            next = k;
        }
    }
    // the rest: lift out the primary key clause, note DEFAULT and COLLATE
    Tokens rest;
    for (qsizetype i = next; i < item.size(); ++i) {
        const Token& tk = item[i];
        if (tk.isWord(QLatin1StringView("constraint"))) {
            const qsizetype n = skipSpace(item, i + 1);
            const qsizetype p = skipSpace(item, n + 1);
            const qsizetype k = skipSpace(item, p + 1);
            // Only CONSTRAINT name PRIMARY KEY is lifted out of rest. A CONSTRAINT followed by
            // anything else falls through and stays in rest as written.
            if (k < item.size() && item[p].isWord(QLatin1StringView("primary"))
                && item[k].isWord(QLatin1StringView("key"))) {
                def.primaryKey = true;
                def.pkName = item[n].name();
                i = k;
                continue;
            }
        }
        if (tk.isWord(QLatin1StringView("primary"))) {
            const qsizetype k = skipSpace(item, i + 1);
            if (k < item.size() && item[k].isWord(QLatin1StringView("key"))) {
                def.primaryKey = true;
                i = k;
                continue;
            }
        }
        // DEFAULT and COLLATE stay in rest. These flags only tell typeText that the text already
        // has them.
        if (tk.isWord(QLatin1StringView("default")))
            def.hasDefault = true;
        if (tk.isWord(QLatin1StringView("collate")))
            def.hasCollate = true;
        rest.append(tk);
    }
    // Rendering turns dates, true/false and bracketed names in the rest into the engine's forms.
    // Trimming drops the blanks around the rest.
    def.rest = render(trimmed(rest));
    return def;
}

// For example, column Id with a known type and a primary key named pk comes out as the quoted
// name, the engine's type, " CONSTRAINT ", the quoted pk, " PRIMARY KEY", and then the rest.
// Without a pkName, only " PRIMARY KEY" is added.
QString DialectBase::plainColumn(const ColumnDef& def) const
{
    QString out = quoteIdentifier(def.name) + u' '
        + (def.known ? typeText(def.type, def) : def.rawType);
    if (def.primaryKey) {
        if (!def.pkName.isEmpty())
            out += QStringLiteral(" CONSTRAINT ") + quoteIdentifier(def.pkName);
        out += QStringLiteral(" PRIMARY KEY");
    }
    if (!def.rest.isEmpty())
        out += u' ' + def.rest;
    return out;
}

// Splits the parenthesised list at its top-level commas. Items that start with a constraint word
// become TableConstraints and all other items become ColumnDefs. The engine's createTable then
// assembles the statement. When there is no name token, the statement is returned rendered; when
// there is no "(", only the table name is quoted.
QString DialectBase::translateCreateTable(const Tokens& t, qsizetype nameIndex) const
{
    if (nameIndex >= t.size() || !t[nameIndex].isName())
        return render(t);
    const QString table = t[nameIndex].name();
    const qsizetype open = skipSpace(t, nameIndex + 1);
    if (open >= t.size() || !t[open].isSymbol(QLatin1StringView("(")))
        return QStringLiteral("CREATE TABLE ") + quoteIdentifier(table) + render(t.mid(nameIndex + 1));
    const qsizetype close = matchParen(t, open);
    QList<ColumnDef> columns;
    QList<TableConstraint> constraints;
    for (const Tokens& item : splitTopLevel(t, open + 1, close - 1)) {
        if (item.isEmpty())
            continue;
        const Token& f = item[0];
        const bool isConstraint = f.isWord(QLatin1StringView("constraint")) || f.isWord(QLatin1StringView("primary"))
            || f.isWord(QLatin1StringView("unique")) || f.isWord(QLatin1StringView("foreign"))
            || f.isWord(QLatin1StringView("check")) || f.isWord(QLatin1StringView("index"))
            || f.isWord(QLatin1StringView("key"));
        if (!isConstraint) {
            columns.append(parseColumn(item));
            continue;
        }
        TableConstraint c;
        qsizetype k = 0;
        if (f.isWord(QLatin1StringView("constraint"))) {
            const qsizetype n = skipSpace(item, 1);
            c.name = n < item.size() ? item[n].name() : QString();
            k = skipSpace(item, n + 1);
        }
        if (k < item.size() && item[k].isWord(QLatin1StringView("primary"))) {
            c.primaryKey = true;
            // Steps over the word after PRIMARY without checking it: the column list is looked for
            // two tokens on.
            const qsizetype p = skipSpace(item, skipSpace(item, k + 1) + 1);
            if (p < item.size() && item[p].isSymbol(QLatin1StringView("("))) {
                const qsizetype e = matchParen(item, p);
                // Only the first token of each item is taken as a primary key column.
                for (const Tokens& col : splitTopLevel(item, p + 1, e - 1))
                    if (!col.isEmpty())
                        c.columns.append(col[0].name());
            }
        }
        // names inside a constraint are quoted like every other name
        Tokens rebuilt;
        for (qsizetype i = 0; i < item.size(); ++i) {
            Token tk = item[i];
            // Words after the first that match a primary key column exactly are turned into
            // bracket tokens, so renderToken quotes them like any other name. The comparison is
            // case-sensitive.
            if (tk.kind == Kind::Word && i > 0 && c.primaryKey && !c.columns.isEmpty()
                && c.columns.contains(tk.text))
                tk = Token{Kind::Bracket, u'[' + tk.text + u']'};
            rebuilt.append(tk);
        }
        c.text = render(rebuilt);
        constraints.append(c);
    }
    // Whatever follows the list, starting from close, is passed to createTable as the tail.
    return createTable(table, columns, constraints, render(t.mid(close)));
}

QString DialectBase::addColumn(const QString& table, const ColumnDef& column, bool columnWord) const
{
    return QStringLiteral("ALTER TABLE ") + quoteIdentifier(table)
        + (columnWord ? QStringLiteral(" ADD COLUMN ") : QStringLiteral(" ADD ")) + plainColumn(column);
}

QString DialectBase::alterColumn(const QString& table, const ColumnDef& column) const
{
    return QStringLiteral("ALTER TABLE ") + quoteIdentifier(table) + QStringLiteral(" ALTER COLUMN ")
        + plainColumn(column);
}

// ADD or ALTER [COLUMN] followed by a column definition goes to addColumn or alterColumn. ADD
// CONSTRAINT name PRIMARY KEY (columns) goes to addPrimaryKey. Any other form is returned with
// only the table name quoted and the remaining tokens rendered.
QString DialectBase::translateAlterTable(const Tokens& t, qsizetype nameIndex) const
{
    if (nameIndex >= t.size() || !t[nameIndex].isName())
        return render(t);
    const QString table = t[nameIndex].name();
    const qsizetype verb = skipSpace(t, nameIndex + 1);
    if (verb >= t.size())
        return render(t);
    const bool add = t[verb].isWord(QLatin1StringView("add"));
    const bool alter = t[verb].isWord(QLatin1StringView("alter"));
    if (add || alter) {
        qsizetype k = skipSpace(t, verb + 1);
        bool columnWord = false;
        if (k < t.size() && t[k].isWord(QLatin1StringView("column"))) {
            columnWord = true;
            k = skipSpace(t, k + 1);
        }
        // A constraint word in this place sends ADD CONSTRAINT, ADD PRIMARY KEY and similar forms
        // past the column branch.
        if (k < t.size() && t[k].isName()
            && !(t[k].kind == Kind::Word
                 && (t[k].isWord(QLatin1StringView("constraint")) || t[k].isWord(QLatin1StringView("primary"))
                     || t[k].isWord(QLatin1StringView("unique")) || t[k].isWord(QLatin1StringView("foreign"))
                     || t[k].isWord(QLatin1StringView("index")) || t[k].isWord(QLatin1StringView("key"))))) {
            Tokens item = trimmed(t.mid(k));
            // Drops a final ";" so parseColumn does not put it into rest. The statement that comes
            // back from addColumn or alterColumn carries no ";".
            if (!item.isEmpty() && item.last().isSymbol(QLatin1StringView(";")))
                item = trimmed(item.mid(0, item.size() - 1));
            const ColumnDef def = parseColumn(item);
            return add ? addColumn(table, def, columnWord) : alterColumn(table, def);
        }
    }
    if (add) {
        // ADD CONSTRAINT name PRIMARY KEY (columns)
        const qsizetype c = skipSpace(t, verb + 1);
        const qsizetype n = skipSpace(t, c + 1);
        const qsizetype p = skipSpace(t, n + 1);
        const qsizetype k = skipSpace(t, p + 1);
        const qsizetype open = skipSpace(t, k + 1);
        // Each index found by skipSpace comes after the one before it, so checking open against
        // the size covers c, n, p and k as well.
        if (open < t.size() && t[c].isWord(QLatin1StringView("constraint")) && t[n].isName()
            && t[p].isWord(QLatin1StringView("primary")) && t[k].isWord(QLatin1StringView("key"))
            && t[open].isSymbol(QLatin1StringView("("))) {
            const qsizetype e = matchParen(t, open);
            QStringList cols;
            for (const Tokens& col : splitTopLevel(t, open + 1, e - 1))
                if (!col.isEmpty())
                    cols.append(quoteIdentifier(col[0].name()));
            return addPrimaryKey(table, t[n].name(), u'(' + cols.join(QStringLiteral(", ")) + u')')
                + render(t.mid(e));
        }
    }
    return QStringLiteral("ALTER TABLE ") + quoteIdentifier(table) + render(t.mid(nameIndex + 1));
}

QString DialectBase::addPrimaryKey(const QString& table, const QString& name, const QString& columns) const
{
    return QStringLiteral("ALTER TABLE ") + quoteIdentifier(table) + QStringLiteral(" ADD CONSTRAINT ")
        + quoteIdentifier(name) + QStringLiteral(" PRIMARY KEY ") + columns;
}

// With primary set, the index name becomes the constraint name of an ALTER TABLE ... ADD
// CONSTRAINT ... PRIMARY KEY, and unique plays no part.
QString DialectBase::createIndex(bool unique, const QString& index, const QString& table,
                                 const QString& columns, bool primary) const
{
    if (primary)
        return QStringLiteral("ALTER TABLE ") + quoteIdentifier(table) + QStringLiteral(" ADD CONSTRAINT ")
            + quoteIdentifier(index) + QStringLiteral(" PRIMARY KEY ") + columns;
    return QStringLiteral("CREATE ") + (unique ? QStringLiteral("UNIQUE ") : QString())
        + QStringLiteral("INDEX ") + quoteIdentifier(index) + QStringLiteral(" ON ")
        + quoteIdentifier(table) + u' ' + columns;
}

QString DialectBase::dropIndex(const QString& index, const QString& table) const
{
    return QStringLiteral("DROP INDEX ") + quoteIdentifier(index) + QStringLiteral(" ON ")
        + quoteIdentifier(table);
}

// Expects "INDEX name ON table (columns)". Any other shape is returned rendered and otherwise
// unchanged. Each column keeps the tokens after its name, so "[a] DESC" becomes the quoted a
// followed by " DESC".
QString DialectBase::translateCreateIndex(const Tokens& t, qsizetype indexWord, bool unique) const
{
    const qsizetype n = skipSpace(t, indexWord + 1);
    const qsizetype on = skipSpace(t, n + 1);
    const qsizetype tb = skipSpace(t, on + 1);
    const qsizetype p = skipSpace(t, tb + 1);
    if (p >= t.size() || !t[n].isName() || !t[on].isWord(QLatin1StringView("on")) || !t[tb].isName()
        || !t[p].isSymbol(QLatin1StringView("(")))
        return render(t);
    const qsizetype e = matchParen(t, p);
    QStringList cols;
    for (const Tokens& col : splitTopLevel(t, p + 1, e - 1)) {
        if (col.isEmpty())
            continue;
        QString c = quoteIdentifier(col[0].name());
        if (col.size() > 1)
            c += render(col.mid(1));
        cols.append(c);
    }
    const QString columns = u'(' + cols.join(QStringLiteral(", ")) + u')';
    // Access's options: WITH PRIMARY | DISALLOW NULL | IGNORE NULL, one of them.
    const qsizetype w = skipSpace(t, e);
    // Without WITH, the plain index is returned followed by the rendered tokens that come after
    // the list.
    if (w >= t.size() || !t[w].isWord(QLatin1StringView("with")))
        return createIndex(unique, t[n].name(), t[tb].name(), columns, false) + render(t.mid(e));
    const qsizetype o = skipSpace(t, w + 1);
    const qsizetype o2 = skipSpace(t, o + 1);
    // When second is null, only the first option word is checked.
    const auto optionIs = [&](const char* first, const char* second) {
        return o < t.size() && t[o].isWord(QLatin1StringView(first))
            && (!second || (o2 < t.size() && t[o2].isWord(QLatin1StringView(second))));
    };
    QString index;
    qsizetype after = 0;
    if (optionIs("primary", nullptr)) {
        index = createIndex(unique, t[n].name(), t[tb].name(), columns, true);
        after = o + 1;
    } else if (optionIs("ignore", "null")) {
        QStringList names;
        // The names are collected again without sort words, because the filter concerns only the
        // columns.
        for (const Tokens& col : splitTopLevel(t, p + 1, e - 1))
            if (!col.isEmpty())
                names.append(quoteIdentifier(col[0].name()));
        index = createIndex(unique, t[n].name(), t[tb].name(), columns, false) + ignoreNullFilter(names);
        after = o2 + 1;
    } else if (optionIs("disallow", "null")) {
        // No engine here can make an index refuse Nulls: the rule would be lost.
        throw Error(Error::DriverError,
                    QStringLiteral("CREATE INDEX ... WITH DISALLOW NULL non è supportato su questo database: "
                                   "dichiarare NOT NULL le colonne dell'indice."));
    } else {
        // Any other word after WITH throws, and so does WITH with nothing after it.
        throw Error(Error::DriverError, QStringLiteral("CREATE INDEX ... WITH: opzione non riconosciuta (ammesse "
                                                       "PRIMARY, DISALLOW NULL, IGNORE NULL)."));
    }
    const qsizetype rest = skipSpace(t, after);
    // After the option, only blanks and a ";" are accepted. For example, "WITH PRIMARY;" passes,
    // while any extra words throw, with the message showing at most 40 characters of them.
    if (rest < t.size() && !t[rest].isSymbol(QLatin1StringView(";")))
        throw Error(Error::DriverError,
                    QStringLiteral("CREATE INDEX ... WITH: testo non riconosciuto dopo l'opzione: %1")
                        .arg(join(t, rest).left(40)));
    return index + render(t.mid(rest));
}

// An empty filter leaves the unique index as created.
QString DialectBase::ignoreNullFilter(const QStringList&) const
{
    return {};
}

} // namespace platform::db
