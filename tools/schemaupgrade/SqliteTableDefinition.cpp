/*
 * Splits a CREATE TABLE statement into its top-level parts and puts it back together after edits.
 * parse finds the column list while skipping quoted text. column looks definitions up by their
 * leading name, widen and add edit the parts, and text rebuilds the statement under another name
 * with the original tail.
 */
#include "tools/schemaupgrade/SqliteTableDefinition.h"

#include <QRegularExpression>

namespace schemora {

namespace {

// End of the quoted run that starts at i (the closing quote's index + 1).
qsizetype quotedEnd(const QString& s, qsizetype i)
{
    const QChar opening = s[i];
    const QChar closing = opening == u'[' ? QChar(u']') : opening;
    qsizetype j = i + 1;
    // Example: for "a""b" TEXT from i = 0, the doubled quote is skipped and 6 is returned.
    // Brackets have no doubling, and an unclosed quote runs to the end.
    while (j < s.size()) {
        if (s[j] == closing) {
            if (closing != u']' && j + 1 < s.size() && s[j + 1] == closing) {
                j += 2;
                continue;
            }
            return j + 1;
        }
        ++j;
    }
    return s.size();
}

bool opensQuote(QChar c) { return c == u'\'' || c == u'"' || c == u'[' || c == u'`'; }

} // namespace

QString SqliteTableDefinition::leadingName(const QString& definition)
{
    const QString d = definition.trimmed();
    if (d.isEmpty())
        return {};
    if (opensQuote(d[0])) {
        const qsizetype end = quotedEnd(d, 0);
        // Strips the outer quotes, then collapses doubled ones: "a""b" gives a"b.
        QString name = d.mid(1, end - 2);
        if (d[0] != u'[')
            name.replace(QString(2, d[0]), QString(d[0]));
        return name;
    }
    qsizetype j = 0;
    // An unquoted name ends at a space, a parenthesis or a comma: Nome TEXT(50) gives Nome.
    while (j < d.size() && !d[j].isSpace() && d[j] != u'(' && d[j] != u',')
        ++j;
    return d.left(j);
}

std::optional<SqliteTableDefinition> SqliteTableDefinition::parse(const QString& createTable)
{
    // The column list is the first parenthesis outside quotes.
    qsizetype i = 0;
    // Quoted runs are skipped whole, so a parenthesis inside a quoted table name is not taken.
    while (i < createTable.size() && createTable[i] != u'(')
        i = opensQuote(createTable[i]) ? quotedEnd(createTable, i) : i + 1;
    if (i >= createTable.size())
        return std::nullopt;

    SqliteTableDefinition definition;
    int depth = 0;
    qsizetype start = i + 1;
    // Example: (a TEXT(50), b NUMERIC(10,2), PRIMARY KEY(a)) WITHOUT ROWID gives three parts. The
    // comma in (10,2) is at depth 1, so it does not split b. The tail is " WITHOUT ROWID", with
    // its space.
    for (qsizetype j = i + 1; j < createTable.size();) {
        const QChar c = createTable[j];
        if (opensQuote(c)) {
            j = quotedEnd(createTable, j);
            continue;
        }
        if (c == u'(') {
            ++depth;
        } else if (c == u')') {
            if (depth == 0) {
                definition.m_parts.append(createTable.mid(start, j - start).trimmed());
                definition.m_tail = createTable.mid(j + 1);
                return definition;
            }
            --depth;
        } else if (c == u',' && depth == 0) {
            definition.m_parts.append(createTable.mid(start, j - start).trimmed());
            start = j + 1;
        }
        ++j;
    }
    // Without a closing parenthesis at depth 0, the text is not parsed.
    return std::nullopt;
}

bool SqliteTableDefinition::isTableConstraint(const QString& part) const
{
    static const QRegularExpression constraint(QStringLiteral("^(CONSTRAINT|PRIMARY|UNIQUE|CHECK|FOREIGN)\\b"),
                                               QRegularExpression::CaseInsensitiveOption);
    return constraint.match(part).hasMatch();
}

int SqliteTableDefinition::column(const QString& name) const
{
    for (int i = 0; i < m_parts.size(); ++i) {
        if (isTableConstraint(m_parts.at(i)))
            continue;
        // The first column definition that matches wins.
        if (leadingName(m_parts.at(i)).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

bool SqliteTableDefinition::widen(const QString& name, int size, const QString& newDefinition)
{
    const int i = column(name);
    if (i < 0)
        return false;
    QString& part = m_parts[i];
    // The name, then type words and their size: "Nome" TEXT (50) COLLATE ...
    const QString d = part.trimmed();
    qsizetype afterName = opensQuote(d[0]) ? quotedEnd(d, 0) : leadingName(d).size();
    // Anchored at the offset after the name by the match option; a "^" would
    // only ever match at the start of the text.
    static const QRegularExpression sizedType(QStringLiteral("(\\s+[A-Za-z_][A-Za-z_ ]*?\\s*\\(\\s*)(\\d+)(\\s*\\))"));
    // Example: "Nome" TEXT (50) COLLATE NOCASE matches with the type words " TEXT (", and only the
    // 50 is replaced. NUMERIC(10,2) does not match, because of its comma.
    const QRegularExpressionMatch m = sizedType.match(d, afterName, QRegularExpression::NormalMatch,
                                                             QRegularExpression::AnchorAtOffsetMatchOption);
    static const QRegularExpression columnConstraint(
        QStringLiteral("\\b(CONSTRAINT|PRIMARY|NOT|NULL|UNIQUE|CHECK|DEFAULT|COLLATE|REFERENCES|GENERATED|AS)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    // Type words with a constraint keyword, as in Nome TEXT DEFAULT (5), mean the number is no
    // size, so the whole definition is replaced.
    if (m.hasMatch() && !columnConstraint.match(m.captured(1)).hasMatch()) {
        part = d.left(m.capturedStart(2)) + QString::number(size) + d.mid(m.capturedEnd(2));
    } else {
        part = newDefinition;
    }
    return true;
}

void SqliteTableDefinition::add(const QString& definition)
{
    int after = 0;
    for (int i = 0; i < m_parts.size(); ++i) {
        if (!isTableConstraint(m_parts.at(i)))
            after = i + 1;
    }
    m_parts.insert(after, definition);
}

bool SqliteTableDefinition::hasPrimaryKey() const
{
    static const QRegularExpression primary(QStringLiteral("\\bPRIMARY\\s+KEY\\b"), QRegularExpression::CaseInsensitiveOption);
    for (const QString& part : m_parts) {
        if (primary.match(part).hasMatch())
            return true;
    }
    return false;
}

QString SqliteTableDefinition::text(const QString& quotedName) const
{
    return QStringLiteral("CREATE TABLE ") + quotedName + QStringLiteral(" (") + m_parts.join(QStringLiteral(", "))
        + QStringLiteral(")") + m_tail;
}

} // namespace schemora
