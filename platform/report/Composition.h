#pragma once
// A template filled with its data: the body as rich text and tables of records,
// the header and the footer with the page numbers still to be put in per page.
#include "platform/report/DataSet.h"
#include "platform/report/Template.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace platform::report {

// A table whose body rows one {{#each}} block fills, kept apart from the flow so
// that its records are laid out row by row (TableRows.h): a rich-text layout of
// one table of thousands of rows would take seconds.
struct RowBlock {
    QString table;              // "<table ...>" and its <thead>, as written
    QString row;                // the rich text of one record's rows, each value a mark (mark())
    QString end;                // what closes the table ("</table>")
    QList<QStringList> records; // each record's values in the order of their marks, as written (not escaped)

    // The stand-in of the value at index in row: a character of the private-use
    // area, which values cannot bring into the rich text.
    static QChar mark(int index);
    static int markIndex(QChar c); // -1 for any other character
    static constexpr int kMarks = 0x700;

    // One record's rows as rich text, its values escaped.
    QString recordHtml(int record) const;
    // The whole table as rich text.
    QString html() const;
};

// A piece of the body: rich text that flows, or a table of records.
struct BodyPart {
    QString html;
    std::optional<RowBlock> rows;
};

struct Composition {
    QString header;
    QList<BodyPart> body;
    QString footer;

    // The body as one rich text.
    QString bodyHtml() const;

    // The header or footer of one page.
    static QString forPage(const QString& text, int page, int pages);
};

// The names a template uses that its data or this layer do not know: queries,
// columns, filters, placeholders (and {{page}} outside the header and footer),
// also those of the spreadsheet columns. Empty when all are known.
QStringList unknownNames(const Template& report, const DataSet& data);

// Throws platform::Error naming every unknown name, if there is any.
void requireKnownNames(const Template& report, const DataSet& data);

// Fills the template. Values are escaped, so "<b>X" prints as written. Throws
// platform::Error naming every unknown name, or the value that cannot be written
// as its filter asks.
Composition compose(const Template& report, const DataSet& data, const QString& title, const QString& author);

} // namespace platform::report
