#pragma once
// A report template as read from its file: one UTF-8 XML document holding the
// page settings, the data file, named read-only queries, the header, body and
// footer as rich text with placeholders, and the spreadsheet's column list.
// README.md describes the format.
#include "platform/report/Markup.h"

#include <QList>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QString>

namespace platform::report {

struct Query {
    QString name;
    QString sql;     // one SELECT, in the Access dialect
};

struct ExportColumn {
    QString field;
    QString title;
    QStringList filters; // how the value is written (README.md); empty: by the column's type
};

struct Template {
    QString file;               // where it was read from
    QPageSize pageSize{QPageSize::A4};
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    qreal marginMm = 15;
    QString dataFile;           // as written; empty when the template reads no data
    QList<Query> queries;
    Markup header;
    Markup body;
    Markup footer;
    QString exportQuery;        // empty: the template has no spreadsheet columns
    QList<ExportColumn> exportColumns;

    // Reads a template. Throws platform::Error naming the file and the item: not
    // XML, an unknown version, element or attribute, a query that is not a single
    // SELECT, a placeholder that does not parse.
    static Template load(const QString& file);

    const Query* query(const QString& name) const; // without regard to case; null when unknown
    // The data file to open: a bare name lies in the scratch folder, a relative
    // path beside the template; empty when the template names none.
    QString resolvedDataFile() const;
    QPageLayout pageLayout() const;
};

} // namespace platform::report
