#pragma once
// What a database's catalogue holds, as the engine's dialect reads it: its
// tables and views, and each table's columns and indexes.
#include "platform/db/Field.h"

#include <QList>
#include <QString>

namespace platform::db {

// A table, a view or one of the engine's own tables.
struct CatalogueObject {
    QString name;
    QString kind; // "TABLE" for a base table; "VIEW", "SYSTEM TABLE"
};

// A base table with its columns (in their order) and its indexes.
struct TableCatalogue {
    QString name;
    QList<ColumnInfo> columns;
    QList<IndexInfo> indexes;
};

} // namespace platform::db
