#pragma once
// The rich text of a header, body or footer, split into plain text and
// placeholders: {{Query.Column|filter}}, {{#each Query}}...{{/each}},
// {{sum Query.Column}}, {{count Query}}, {{report.title}}, {{report.author}},
// {{page}}, {{pages}}.
#include <QList>
#include <QString>
#include <QStringList>

namespace platform::report {

struct Node {
    enum class Kind { Text, Value, Each, Sum, Count, Title, Author, Page, Pages, Unknown };
    Kind kind = Kind::Text;
    QString text;          // Text: the rich text itself; Unknown: the placeholder as written
    QString query;         // Value, Each, Sum, Count
    QString column;        // Value, Sum
    QStringList filters;   // Value, Sum: in the order written
    QList<Node> children;  // Each
};

using Markup = QList<Node>;

// Splits a text. Throws platform::Error on what does not parse (a "{{" left open,
// an {{/each}} without its {{#each}} or the reverse); a placeholder of no known
// form becomes an Unknown node, so that a check can name it with the others.
Markup parseMarkup(const QString& text);

// The name of the report's own values ({{report.title}}): no query may take it.
inline constexpr QLatin1StringView kReportName{"report"};

} // namespace platform::report
