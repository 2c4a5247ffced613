#pragma once
// A template filled with its data: the body as one rich text, the header and the
// footer with the page numbers still to be put in per page.
#include "platform/report/DataSet.h"
#include "platform/report/Template.h"

#include <QString>
#include <QStringList>

namespace platform::report {

struct Composition {
    QString header;
    QString body;
    QString footer;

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
