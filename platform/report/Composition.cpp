#include "platform/report/Composition.h"

#include "platform/errors/Error.h"
#include "platform/report/Formats.h"

#include <QSet>

namespace platform::report {

namespace {

// Stand-ins for the page numbers until a page is painted: characters of the
// private-use area, which values cannot bring in (escape() drops them).
constexpr QChar kPageMark(0xE000);
constexpr QChar kPagesMark(0xE001);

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

class NameCheck {
public:
    explicit NameCheck(const DataSet& data) : m_data(data) {}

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
        const bool nested = m_iterating.contains(rows);
        const int outer = nested ? rows->absolutePosition() : 0;
        m_iterating.insert(rows);
        for (int p = 1; p <= rows->recordCount(); ++p) {
            rows->setAbsolutePosition(p);
            expand(n.children, out);
        }
        if (nested)
            rows->setAbsolutePosition(outer);
        else
            m_iterating.remove(rows);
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
            throw Error(e.number(), QStringLiteral("{{%1.%2}} alla riga %3: %4")
                                        .arg(n.query, n.column)
                                        .arg(rows->absolutePosition())
                                        .arg(e.description()));
        }
    }

    QString sum(const Node& n)
    {
        db::Recordset* rows = m_data.rows(n.query);
        const int column = columnIndex(*rows, n.column);
        amount::Amount total;
        const int position = rows->recordCount() > 0 ? rows->absolutePosition() : 0;
        try {
            for (int p = 1; p <= rows->recordCount(); ++p) {
                rows->setAbsolutePosition(p);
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
        return formats::apply(total.toDecimalText(), db::FieldType::Currency, n.filters);
    }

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
    requireKnownNames(report, data);
    Expander expander(data, title, author);
    try {
        return Composition{expander.expand(report.header), expander.expand(report.body),
                           expander.expand(report.footer)};
    } catch (const Error& e) {
        throw Error(e.number(), QStringLiteral("Modello di stampa '%1': %2").arg(report.file, e.description()));
    }
}

} // namespace platform::report
