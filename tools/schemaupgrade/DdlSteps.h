#pragma once
// The changes the comparison makes to a company database, one class per way of
// making them: SQL text for SQL Server and MySQL, the SQLite form for the
// Access engine. Every step ignores its own failure: a refused change leaves
// the company as it was.
#include "tools/schemaupgrade/Catalogue.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace schemora {

struct Widening {
    QString column;
    int type = 0;
    int size = 0;        // the larger of the reference's and the company's
    int currentSize = 0; // the company's
    int scale = 0;
};

class DdlSteps {
public:
    virtual ~DdlSteps() = default;
    // A table the company lacks, with the reference's columns in their order.
    // True when the table now holds every column (the column step passes it by).
    virtual bool createTable(const QString& table, const QList<ReferenceColumn>& columns) = 0;
    virtual void addColumn(const QString& table, const ReferenceColumn& column) = 0;
    // The text columns of one table whose sizes differ.
    virtual void widenColumns(const QString& table, const QList<Widening>& columns) = 0;
    // True for the engines whose new tables start with the placeholder column.
    virtual bool usesPlaceholder() const = 0;
    virtual void dropPlaceholder(const QString& table) = 0;
    // unique: the reference's index admits each value once (a primary key always does).
    virtual void createIndex(const QString& table, const QString& index, const QStringList& columns,
                             bool primaryKey, bool unique) = 0;
};

} // namespace schemora
