// Placeholders split out of the rich text, and the texts that do not parse.
#include "platform/errors/Error.h"
#include "platform/report/Markup.h"

#include <gtest/gtest.h>

using namespace platform::report;

namespace {

// One line per node: kind, query, column and filters ("Value Q.C|f|g").
QString describe(const Markup& nodes)
{
    // Indexed by int(n.kind), so the names must follow the order of Node::Kind, and a new kind
    // needs its name here.
    static const char* const kinds[] = {"Text", "Value", "Each", "Sum", "Count", "Title",
                                        "Author", "Page", "Pages", "Unknown"};
    QStringList out;
    for (const Node& n : nodes) {
        QString line = QString::fromLatin1(kinds[int(n.kind)]);
        // Only Text and Unknown nodes carry text worth showing; other kinds are told apart by
        // their query, column and filters.
        if (n.kind == Node::Kind::Text || n.kind == Node::Kind::Unknown)
            line += u' ' + n.text;
        if (!n.query.isEmpty())
            line += u' ' + n.query;
        if (!n.column.isEmpty())
            line += u'.' + n.column;
        for (const QString& f : n.filters)
            line += u'|' + f;
        // Each nodes show their children recursively in brackets, which is how nesting is checked.
        if (n.kind == Node::Kind::Each)
            line += QStringLiteral(" [") + describe(n.children) + u']';
        out << line;
    }
    // Nodes are joined with a semicolon and a space, so a one-space text node shows as Text
    // followed by two spaces, as in SumAndCount.
    return out.join(QStringLiteral("; "));
}

// A text to parse and the describe output expected for it.
struct ParseCase {
    const char* name;
    const char* text;
    const char* nodes;
};

void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.name; }

class MarkupParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(MarkupParse, SplitsTextAndPlaceholders)
{
    EXPECT_EQ(describe(parseMarkup(QString::fromUtf8(GetParam().text))).toStdString(), GetParam().nodes);
}

// Spaces around names and filters inside the braces are dropped. report.title, page and pages
// carry no query, and count takes a query alone. Unknown forms become Unknown nodes, and single
// braces stay text.
INSTANTIATE_TEST_SUITE_P(
    Report, MarkupParse,
    ::testing::Values(
        ParseCase{"PlainText", "<p>solo testo</p>", "Text <p>solo testo</p>"},
        ParseCase{"ValueWithFilters", "a{{ Q.Col | data |maiuscolo }}b", "Text a; Value Q.Col|data|maiuscolo; Text b"},
        ParseCase{"ReportValuesAndPages", "{{report.title}}{{report.author}}{{page}}/{{pages}}",
                  "Title; Author; Page; Text /; Pages"},
        ParseCase{"SumAndCount", "{{sum V.Vincita|numero}} {{count V}}", "Sum V.Vincita|numero; Text  ; Count V"},
        ParseCase{"EachHoldsItsRows", "<tr>{{#each V}}<td>{{V.A}}</td>{{/each}}</tr>",
                  "Text <tr>; Each V [Text <td>; Value V.A; Text </td>]; Text </tr>"},
        ParseCase{"NestedEach", "{{#each A}}{{#each B}}{{B.x}}{{/each}}{{/each}}", "Each A [Each B [Value B.x]]"},
        ParseCase{"AccentedNames", "{{Città.Località}}", "Value Città.Località"},
        // Named by the check with the unknown names, not refused here
        ParseCase{"UnknownForm", "{{pagina}} {{Q.}}", "Unknown pagina; Text  ; Unknown Q."},
        ParseCase{"SingleBracesAreText", "{a} }} {b}", "Text {a} }} {b}"}),
    [](const auto& param) { return std::string(param.param.name); });

struct BadCase {
    const char* name;
    const char* text;
    const char* named;
};

void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }

class MarkupRefused : public ::testing::TestWithParam<BadCase> {};

TEST_P(MarkupRefused, SaysWhat)
{
    try {
        parseMarkup(QString::fromUtf8(GetParam().text));
        FAIL() << "parsed";
    } catch (const platform::Error& e) {
        // The description must quote the text at fault: the unclosed placeholder, the each without
        // its close, or the stray close.
        EXPECT_TRUE(e.description().contains(QString::fromUtf8(GetParam().named))) << e.description().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Report, MarkupRefused,
    ::testing::Values(BadCase{"OpenPlaceholder", "<p>{{Q.A</p>", "{{Q.A"},
                      BadCase{"EachNotClosed", "{{#each Vincite}}<tr>", "{{#each Vincite}}"},
                      BadCase{"CloseWithoutEach", "<tr>{{/each}}", "{{/each}}"}),
    [](const auto& param) { return std::string(param.param.name); });

} // namespace
