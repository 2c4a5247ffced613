/*
 * Splits template text into a tree of nodes. parseMarkup() walks from each {{ to the next }} and
 * keeps the text between as Text nodes. It pushes an open entry for every {{#each}} and attaches
 * it to its parent at {{/each}}, and hands every other placeholder to placeholder() to classify.
 * Only broken structure throws; unrecognised placeholders become Unknown nodes.
 */
#include "platform/report/Markup.h"

#include "platform/errors/Error.h"

#include <QRegularExpression>

namespace platform::report {

namespace {

// A name of a query or a column: letters, digits and "_".
const QString kName = QStringLiteral("([\\w]+)");

// The fixed names are tried first, then the anchored whole-content patterns. For example,
// "Orders.Total | importo" gives query Orders, column Total and filters [importo], and "sum A.B"
// cannot match the value form because of its space.
Node placeholder(const QString& written)
{
    static const QRegularExpression value(
        QRegularExpression::anchoredPattern(kName + QStringLiteral("\\.") + kName + QStringLiteral("((?:\\s*\\|\\s*\\w+)*)")),
        QRegularExpression::UseUnicodePropertiesOption);
    static const QRegularExpression sum(
        QRegularExpression::anchoredPattern(QStringLiteral("sum\\s+") + kName + QStringLiteral("\\.") + kName
                                            + QStringLiteral("((?:\\s*\\|\\s*\\w+)*)")),
        QRegularExpression::UseUnicodePropertiesOption);
    static const QRegularExpression count(
        QRegularExpression::anchoredPattern(QStringLiteral("count\\s+") + kName),
        QRegularExpression::UseUnicodePropertiesOption);

    const QString content = written.trimmed();
    // The captured tail looks like "| a | b", so splitting on '|' yields an empty first piece,
    // which is dropped with any other blank one.
    auto filtersOf = [](const QString& text) {
        QStringList filters;
        for (const QString& f : text.split(u'|'))
            if (!f.trimmed().isEmpty())
                filters.append(f.trimmed());
        return filters;
    };
    Node node;
    QRegularExpressionMatch m;
    // Only these exact contents match here; "report.other" falls through to the value form as
    // query report, column other.
    if (content == u"report.title") {
        node.kind = Node::Kind::Title;
    } else if (content == u"report.author") {
        node.kind = Node::Kind::Author;
    } else if (content == u"page") {
        node.kind = Node::Kind::Page;
    } else if (content == u"pages") {
        node.kind = Node::Kind::Pages;
    } else if ((m = sum.match(content)).hasMatch()) {
        node.kind = Node::Kind::Sum;
        node.query = m.captured(1);
        node.column = m.captured(2);
        node.filters = filtersOf(m.captured(3));
    } else if ((m = count.match(content)).hasMatch()) {
        node.kind = Node::Kind::Count;
        node.query = m.captured(1);
    } else if ((m = value.match(content)).hasMatch()) {
        node.kind = Node::Kind::Value;
        node.query = m.captured(1);
        node.column = m.captured(2);
        node.filters = filtersOf(m.captured(3));
    } else {
        node.kind = Node::Kind::Unknown;
        node.text = content;
    }
    return node;
}

} // namespace

Markup parseMarkup(const QString& text)
{
    static const QRegularExpression each(QRegularExpression::anchoredPattern(QStringLiteral("#each\\s+") + kName),
                                         QRegularExpression::UseUnicodePropertiesOption);
    Markup root;
    // the open {{#each}} blocks, innermost last; a block's children fill its node
    QList<Node> open;
    // Returns the children of the innermost open block, or the root, so text and placeholders land
    // inside the block being read.
    auto current = [&]() -> Markup& { return open.isEmpty() ? root : open.last().children; };

    qsizetype at = 0;
    while (at < text.size()) {
        const qsizetype start = text.indexOf(QLatin1String("{{"), at);
        if (start < 0) {
            current().append(Node{Node::Kind::Text, text.mid(at), {}, {}, {}, {}});
            break;
        }
        if (start > at)
            current().append(Node{Node::Kind::Text, text.mid(at, start - at), {}, {}, {}, {}});
        // The search starts after the "{{", so "{{}}" gives empty content and becomes an Unknown
        // node.
        const qsizetype end = text.indexOf(QLatin1String("}}"), start + 2);
        if (end < 0)
            throw Error(Error::InvalidProcedureCall,
                        QStringLiteral("segnaposto non chiuso: \"%1\"").arg(text.mid(start, 40)));
        const QString content = text.mid(start + 2, end - start - 2).trimmed();
        at = end + 2;

        const QRegularExpressionMatch m = each.match(content);
        if (m.hasMatch()) {
            Node block;
            block.kind = Node::Kind::Each;
            block.query = m.captured(1);
            // The block is kept on the stack while open; its children fill it there, and the
            // finished node goes to its parent at {{/each}}.
            open.append(block);
        } else if (content == u"/each") {
            if (open.isEmpty())
                throw Error(Error::InvalidProcedureCall, QStringLiteral("{{/each}} senza il suo {{#each}}"));
            Node block = open.takeLast();
            current().append(block);
        } else {
            current().append(placeholder(content));
        }
    }
    // Names the innermost block left open.
    if (!open.isEmpty())
        throw Error(Error::InvalidProcedureCall,
                    QStringLiteral("{{#each %1}} senza il suo {{/each}}").arg(open.last().query));
    return root;
}

} // namespace platform::report
