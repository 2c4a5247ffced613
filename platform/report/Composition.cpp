/*
 * Turns a report template, parsed into nodes, and named query results into HTML. compose() first
 * has NameCheck reject unknown queries, columns, filters and misplaced page numbers. Expander then
 * fills the header, body and footer: values are escaped, {{#each}} blocks repeat their nodes over
 * their query's rows, and page numbers stay as private-use marks until forPage() puts in a painted
 * page's numbers. A body block that fills the rows of its own table is kept apart as a RowBlock:
 * its row text is held once, with a mark per value, beside each record's values. Expanding moves
 * the recordsets' current rows, which each, sum and value save, restore or read.
 */
#include "platform/report/Composition.h"

#include "platform/errors/Error.h"
#include "platform/report/Formats.h"

#include <algorithm>

#include <QHash>
#include <QRegularExpression>
#include <QSet>

namespace platform::report {

namespace {

// Stand-ins for the page numbers until a page is painted: characters of the
// private-use area, which values cannot bring in (escape() drops them).
constexpr QChar kPageMark(0xE000);
constexpr QChar kPagesMark(0xE001);

// Values are HTML-escaped and lose any page marks, so data cannot place page numbers. \r\n is
// replaced before the lone \n and \r, so "a\r\nb" gives "a<br/>b", with one break rather than two.
QString escape(const QString& value)
{
    QString text = value.toHtmlEscaped();
    text.remove(kPageMark);
    text.remove(kPagesMark);
    text.replace(QLatin1String("\r\n"), QLatin1String("<br/>"));
    text.replace(u'\n', QLatin1String("<br/>"));
    text.replace(u'\r', QLatin1String("<br/>"));
    return text;
}

// Looks at these nodes only, not inside nested blocks.
bool holdsEach(const Markup& nodes)
{
    return std::any_of(nodes.cbegin(), nodes.cend(), [](const Node& n) { return n.kind == Node::Kind::Each; });
}

// Counts the nodes that take a mark in records(), to hold them under RowBlock::kMarks.
int valueCount(const Markup& nodes)
{
    return int(std::count_if(nodes.cbegin(), nodes.cend(), [](const Node& n) {
        return n.kind == Node::Kind::Value || n.kind == Node::Kind::Sum || n.kind == Node::Kind::Count;
    }));
}

// Tables opened less those closed in the rich text of nodes (a block's once).
int openTables(const Markup& nodes, qsizetype count)
{
    // The \b keeps text such as "<tablex" from counting, while "<table border=1>" does count.
    static const QRegularExpression opening(QStringLiteral("<table\\b"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression closing(QStringLiteral("</table\\s*>"), QRegularExpression::CaseInsensitiveOption);
    int open = 0;
    for (qsizetype i = 0; i < count && i < nodes.size(); ++i) {
        const Node& n = nodes[i];
        if (n.kind == Node::Kind::Text)
            open += int(n.text.count(opening)) - int(n.text.count(closing));
        else if (n.kind == Node::Kind::Each)
            open += openTables(n.children, n.children.size());
    }
    return open;
}

// Where the {{#each}} at index of a body fills the rows of a table of its own:
// the table opens at the end of the text before the block (followed only by a
// <thead> and a <tbody>) and inside no other table, and closes at the start of
// the text after it; the block's rich text starts with a row and holds no other
// {{#each}}.
struct TableSplit {
    qsizetype tableAt = 0;   // where the table starts in the text before
    qsizetype endLength = 0; // how much of the text after closes it
};

std::optional<TableSplit> rowTableAt(const Markup& body, qsizetype index)
{
    static const QRegularExpression opening(QStringLiteral("<table\\b[^>]*>"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression head(
        QStringLiteral("^\\s*(?:<thead\\b[^>]*>(?:(?!<table\\b)[\\s\\S])*?</thead\\s*>)?\\s*(?:<tbody\\b[^>]*>)?\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression firstRow(QStringLiteral("^\\s*<tr\\b"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression end(QStringLiteral("^\\s*(?:</tbody\\s*>\\s*)?</table\\s*>"),
                                       QRegularExpression::CaseInsensitiveOption);

    const Node& block = body[index];
    // The block must have text on both sides, hold fewer values than there are marks, hold no
    // other block, and start with a <tr> in its first text node. Otherwise it flows with the rest
    // of the body.
    if (block.kind != Node::Kind::Each || index == 0 || index + 1 >= body.size()
        || body[index - 1].kind != Node::Kind::Text || body[index + 1].kind != Node::Kind::Text
        || holdsEach(block.children) || valueCount(block.children) >= RowBlock::kMarks || block.children.isEmpty()
        || block.children.first().kind != Node::Kind::Text || !firstRow.match(block.children.first().text).hasMatch())
        return std::nullopt;
    const QString& before = body[index - 1].text;
    QRegularExpressionMatch table;
    // The last <table> opening in the text before is the one the block may fill.
    for (auto it = opening.globalMatch(before); it.hasNext();)
        table = it.next();
    // Only blanks, one optional <thead>…</thead> holding no table, and one optional <tbody> may
    // follow that opening, e.g. "<table border=1><thead><tr><th>A</th></tr></thead><tbody>".
    if (!table.hasMatch() || !head.match(before.mid(table.capturedEnd())).hasMatch())
        return std::nullopt;
    // Everything before that table's opening, earlier nodes included, must leave no table open, so
    // a table nested in another is never split out.
    Markup outside = body.mid(0, index - 1);
    outside.append(Node{Node::Kind::Text, before.left(table.capturedStart()), {}, {}, {}, {}});
    if (openTables(outside, outside.size()) != 0)
        return std::nullopt;
    // The text after must begin with the closing tags: an optional </tbody>, then </table>. With
    // "</tbody></table><p>end" endLength is 8 + 8 = 16.
    const QRegularExpressionMatch closes = end.match(body[index + 1].text);
    if (!closes.hasMatch())
        return std::nullopt;
    return TableSplit{table.capturedStart(), closes.capturedEnd()};
}

class NameCheck {
public:
    explicit NameCheck(const DataSet& data) : m_data(data) {}

    // Page numbers are allowed only where pageNumbers is true, which unknownNames passes for the
    // header and footer. Nested blocks keep the setting of their markup.
    void markup(const Markup& nodes, bool pageNumbers)
    {
        for (const Node& n : nodes) {
            switch (n.kind) {
            case Node::Kind::Text: case Node::Kind::Title: case Node::Kind::Author:
                break;
            case Node::Kind::Page: case Node::Kind::Pages:
                if (!pageNumbers)
                    add(QStringLiteral("{{%1}} vale solo nell'intestazione e nel piè di pagina")
                            .arg(n.kind == Node::Kind::Page ? QStringLiteral("page") : QStringLiteral("pages")));
                break;
            case Node::Kind::Value: case Node::Kind::Sum:
                column(n.query, n.column);
                filters(n.filters);
                break;
            case Node::Kind::Count:
                query(n.query);
                break;
            case Node::Kind::Each:
                query(n.query);
                markup(n.children, pageNumbers);
                break;
            case Node::Kind::Unknown:
                add(QStringLiteral("segnaposto sconosciuto {{%1}}").arg(n.text));
                break;
            }
        }
    }

    void column(const QString& queryName, const QString& name)
    {
        const db::Recordset* rows = query(queryName);
        // A column is checked only when its query exists, so an unknown query gives one problem,
        // not two.
        if (rows && !rows->hasField(name))
            add(QStringLiteral("colonna sconosciuta \"%1.%2\"").arg(queryName, name));
    }

    void filters(const QStringList& names)
    {
        for (const QString& f : names)
            if (!formats::isKnownFilter(f))
                add(QStringLiteral("filtro sconosciuto \"%1\"").arg(f));
    }

    const db::Recordset* query(const QString& name)
    {
        const db::Recordset* rows = m_data.rows(name);
        if (!rows)
            add(QStringLiteral("query sconosciuta \"%1\"").arg(name));
        return rows;
    }

    QStringList problems() const { return m_problems; }

private:
    // The same problem found in several places is listed once.
    void add(const QString& problem)
    {
        if (!m_problems.contains(problem))
            m_problems.append(problem);
    }

    const DataSet& m_data;
    QStringList m_problems;
};

class Expander {
public:
    // Title and author are escaped once here and inserted as they are everywhere.
    Expander(const DataSet& data, const QString& title, const QString& author)
        : m_data(data), m_title(escape(title)), m_author(escape(author))
    {
    }

    QString expand(const Markup& nodes)
    {
        QString out;
        expand(nodes, out);
        return out;
    }

    // A body: its tables of records apart (rowTableAt), the rest flowing.
    QList<BodyPart> body(const Markup& nodes)
    {
        // All splits are found first, since what a text node contributes depends on its neighbours
        // on both sides.
        QHash<qsizetype, TableSplit> splits;
        for (qsizetype i = 0; i < nodes.size(); ++i)
            if (const auto split = rowTableAt(nodes, i))
                splits.insert(i, *split);
        QList<BodyPart> parts;
        QString flow;
        for (qsizetype i = 0; i < nodes.size(); ++i) {
            const Node& n = nodes[i];
            // A text next to a split gives the flow only the part outside the table: from the end
            // of the closing tags of the block before it to the start of the table of the block
            // after it. A text between two split blocks loses both ends.
            if (n.kind == Node::Kind::Text && (splits.contains(i - 1) || splits.contains(i + 1))) {
                const qsizetype from = splits.contains(i - 1) ? splits.value(i - 1).endLength : 0;
                const qsizetype to = splits.contains(i + 1) ? splits.value(i + 1).tableAt : n.text.size();
                flow += n.text.mid(from, to - from);
            } else if (splits.contains(i)) {
                // The flow so far becomes its own part before the table's, so the parts keep the
                // body's order; an empty flow makes no part.
                if (!flow.isEmpty())
                    parts.append(BodyPart{flow, std::nullopt});
                flow.clear();
                RowBlock rows = records(n);
                // The table's opening, head and tbody come from the text before, and its closing
                // tags from the text after; the flow has taken the rest of both.
                rows.table = nodes[i - 1].text.mid(splits.value(i).tableAt);
                rows.end = nodes[i + 1].text.left(splits.value(i).endLength);
                parts.append(BodyPart{QString(), std::move(rows)});
            } else {
                expand(Markup{n}, flow);
            }
        }
        if (!flow.isEmpty())
            parts.append(BodyPart{flow, std::nullopt});
        return parts;
    }

private:
    void expand(const Markup& nodes, QString& out)
    {
        for (const Node& n : nodes) {
            switch (n.kind) {
            case Node::Kind::Text: out += n.text; break;
            case Node::Kind::Title: out += m_title; break;
            case Node::Kind::Author: out += m_author; break;
            case Node::Kind::Page: out += kPageMark; break;
            case Node::Kind::Pages: out += kPagesMark; break;
            case Node::Kind::Value: out += escape(value(n)); break;
            case Node::Kind::Sum: out += escape(sum(n)); break;
            // The query is known here, since compose() checks names before expanding.
            case Node::Kind::Count: out += QString::number(m_data.rows(n.query)->recordCount()); break;
            case Node::Kind::Each: each(n, out); break;
            case Node::Kind::Unknown: break; // refused by the check before
            }
        }
    }

    // A block over every row of its query; the position of an enclosing block
    // over the same query comes back afterwards.
    void each(const Node& n, QString& out)
    {
        db::Recordset* rows = m_data.rows(n.query);
        // A block inside another over the same recordset would otherwise leave it on its last row.
        // The outer position is therefore saved and restored, so the outer block goes on from its
        // own row.
        const bool nested = m_iterating.contains(rows);
        const int outer = nested ? rows->absolutePosition() : 0;
        m_iterating.insert(rows);
        // Positions run from 1 to recordCount; a query with no rows expands nothing.
        for (int p = 1; p <= rows->recordCount(); ++p) {
            rows->setAbsolutePosition(p);
            expand(n.children, out);
        }
        if (nested)
            rows->setAbsolutePosition(outer);
        else
            m_iterating.remove(rows);
    }

    // The rows of a block that fills a table: its rich text once, with a mark
    // for each value, and each row's values.
    RowBlock records(const Node& n)
    {
        RowBlock block;
        int marks = 0;
        for (const Node& c : n.children) {
            switch (c.kind) {
            case Node::Kind::Text: block.row += c.text; break;
            case Node::Kind::Title: block.row += m_title; break;
            case Node::Kind::Author: block.row += m_author; break;
            case Node::Kind::Value: case Node::Kind::Sum: case Node::Kind::Count:
                // Marks are numbered 0, 1, 2… in the order of the value, sum and count nodes. Each
                // record's values are appended below in that same order, so mark i stands for
                // values[i].
                block.row += RowBlock::mark(marks++);
                break;
            default: break; // page numbers and unknown names are refused before
            }
        }
        db::Recordset* rows = m_data.rows(n.query);
        // the columns of the block's own query found once, not by name per row
        QList<int> columns;
        // columns runs parallel to the children: a value of the block's own query gets its column
        // index, and anything else gets -1 and is read by value(c) on each row.
        for (const Node& c : n.children)
            columns.append(c.kind == Node::Kind::Value && m_data.rows(c.query) == rows ? columnIndex(*rows, c.column) : -1);
        // Registered as iterated, so value(c) on the same query reads the current row rather than
        // the first.
        m_iterating.insert(rows);
        block.records.reserve(rows->recordCount());
        for (int p = 1; p <= rows->recordCount(); ++p) {
            rows->setAbsolutePosition(p);
            QStringList values;
            values.reserve(marks);
            for (qsizetype i = 0; i < n.children.size(); ++i) {
                const Node& c = n.children[i];
                if (c.kind == Node::Kind::Value && columns[i] >= 0)
                    values.append(value(c, *rows, columns[i]));
                else if (c.kind == Node::Kind::Value)
                    values.append(value(c));
                else if (c.kind == Node::Kind::Sum)
                    values.append(sum(c));
                else if (c.kind == Node::Kind::Count)
                    values.append(QString::number(m_data.rows(c.query)->recordCount()));
            }
            block.records.append(std::move(values));
        }
        m_iterating.remove(rows);
        return block;
    }

    // The current row of a query a block goes over, else its first row ("" when
    // it has none).
    QString value(const Node& n)
    {
        db::Recordset* rows = m_data.rows(n.query);
        if (!m_iterating.contains(rows)) {
            if (rows->recordCount() == 0)
                return {};
            rows->moveFirst();
        }
        try {
            return formats::apply(rows->value(n.column), rows->field(n.column).type, n.filters);
        } catch (const Error& e) {
            // Errors from a filter gain the placeholder and the row, e.g. "{{q.c}} alla riga 3:
            // …"; compose() then adds the template's name.
            throw Error(e.number(), QStringLiteral("{{%1.%2}} alla riga %3: %4")
                                        .arg(n.query, n.column)
                                        .arg(rows->absolutePosition())
                                        .arg(e.description()));
        }
    }

    // A value of the current row of the block's query, its column known.
    static QString value(const Node& n, const db::Recordset& rows, int column)
    {
        try {
            return formats::apply(rows.value(column), rows.field(column).type, n.filters);
        } catch (const Error& e) {
            throw Error(e.number(), QStringLiteral("{{%1.%2}} alla riga %3: %4")
                                        .arg(n.query, n.column)
                                        .arg(rows.absolutePosition())
                                        .arg(e.description()));
        }
    }

    QString sum(const Node& n)
    {
        db::Recordset* rows = m_data.rows(n.query);
        const int column = columnIndex(*rows, n.column);
        amount::Amount total;
        // The current position is saved (0 for an empty query) and put back after summing, so a
        // sum inside a block does not move that block's row.
        const int position = rows->recordCount() > 0 ? rows->absolutePosition() : 0;
        try {
            for (int p = 1; p <= rows->recordCount(); ++p) {
                rows->setAbsolutePosition(p);
                // Values for which amountOf gives no amount are left out of the total.
                if (const auto a = formats::amountOf(rows->value(column)))
                    total += *a;
            }
        } catch (const Error& e) {
            throw Error(e.number(), QStringLiteral("{{sum %1.%2}} alla riga %3: %4")
                                        .arg(n.query, n.column)
                                        .arg(rows->absolutePosition())
                                        .arg(e.description()));
        }
        if (position > 0)
            rows->setAbsolutePosition(position);
        // The total goes through the filters as a currency value, in the decimal text of Amount.
        return formats::apply(total.toDecimalText(), db::FieldType::Currency, n.filters);
    }

    // Names match without regard to case; the first match wins, and -1 means there is no such
    // column.
    static int columnIndex(const db::Recordset& rows, const QString& name)
    {
        for (int i = 0; i < rows.fieldCount(); ++i)
            if (rows.field(i).name.compare(name, Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    }

    const DataSet& m_data;
    QString m_title;
    QString m_author;
    QSet<db::Recordset*> m_iterating;
};

} // namespace

// Mark 2 is U+E102; markIndex maps it back to 2, and any character outside the kMarks marks to -1.
QChar RowBlock::mark(int index) { return QChar(char16_t(0xE100 + index)); }

int RowBlock::markIndex(QChar c)
{
    const int index = c.unicode() - 0xE100;
    return index >= 0 && index < kMarks ? index : -1;
}

// Copies the row's rich text, putting the record's escaped value in place of each mark; a mark
// with no value becomes empty.
QString RowBlock::recordHtml(int record) const
{
    const QStringList& values = records.at(record);
    QString out;
    out.reserve(row.size() + 16 * values.size());
    for (const QChar c : row) {
        const int index = markIndex(c);
        if (index < 0)
            out += c;
        else
            out += escape(values.value(index));
    }
    return out;
}

// Rebuilds the whole table: its opening and head, one row per record, then the closing tags.
QString RowBlock::html() const
{
    QString out = table;
    for (int r = 0; r < records.size(); ++r)
        out += recordHtml(r);
    return out + end;
}

QString Composition::bodyHtml() const
{
    QString out;
    for (const BodyPart& part : body)
        out += part.rows ? part.rows->html() : part.html;
    return out;
}

// The marks become this page's numbers, e.g. on page 2 of 5 kPageMark becomes "2" and kPagesMark
// "5".
QString Composition::forPage(const QString& text, int page, int pages)
{
    QString out = text;
    out.replace(kPageMark, QString::number(page));
    out.replace(kPagesMark, QString::number(pages));
    return out;
}

QStringList unknownNames(const Template& report, const DataSet& data)
{
    NameCheck check(data);
    check.markup(report.header, true);
    check.markup(report.body, false);
    check.markup(report.footer, true);
    // Export columns are checked only when the template names an export query.
    if (!report.exportQuery.isEmpty()) {
        for (const ExportColumn& c : report.exportColumns) {
            check.column(report.exportQuery, c.field);
            check.filters(c.filters);
        }
    }
    return check.problems();
}

void requireKnownNames(const Template& report, const DataSet& data)
{
    const QStringList problems = unknownNames(report, data);
    if (!problems.isEmpty())
        throw Error(Error::ItemNotFound,
                    QStringLiteral("Modello di stampa '%1': %2").arg(report.file, problems.join(QStringLiteral("; "))));
}

Composition compose(const Template& report, const DataSet& data, const QString& title, const QString& author)
{
    // Names are checked before any expansion, so Expander may take every query as present.
    requireKnownNames(report, data);
    Expander expander(data, title, author);
    try {
        Composition composition;
        composition.header = expander.expand(report.header);
        composition.body = expander.body(report.body);
        composition.footer = expander.expand(report.footer);
        return composition;
    } catch (const Error& e) {
        // Every expansion error is prefixed with the template's file name.
        throw Error(e.number(), QStringLiteral("Modello di stampa '%1': %2").arg(report.file, e.description()));
    }
}

} // namespace platform::report
