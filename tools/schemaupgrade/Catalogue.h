#pragma once
// One table of a database's catalogue as the scratch tables record it.
#include <QList>
#include <QString>
#include <optional>

namespace schemora {

struct CatalogueColumn {
    QString name;
    int type = 0;       // ADO data type code
    int size = 0; // defined size (text: characters; decimal: precision)
    int scale = 0;
    int attributes = 0;  // 1 fixed length, 2 nullable
    std::optional<bool> counter; // known only on Access
};

// One row of the index scratch table: on Access one per column of an index,
// on SQL Server and MySQL one per index (nomecampo then holds the full name).
struct IndexRow {
    QString indexName;
    QString columnName;
    bool primaryKey = false;
    bool unique = false;
};

struct KeyRow {
    QString keyName;
    QString columnName;
};

struct CatalogueTable {
    QString name;
    QString type;         // "TABLE" for a base table; "VIEW", "SYSTEM TABLE", ...
    QString indexTableName;   // table name as written in the index rows
    QList<CatalogueColumn> columns;
    QList<IndexRow> indexes;
    QList<KeyRow> keys;
};

// The reference's definition of a column, as the comparison reads it back.
struct ReferenceColumn {
    QString name;
    int type = 0;
    int size = 0;
    int scale = 0;
    bool counter = false;
    int position = 0;
};

} // namespace schemora
