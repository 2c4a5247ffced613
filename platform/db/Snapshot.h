#pragma once
// What a recordset holds once its query has run: the columns, described from
// the catalogue where they are read from a table; every row, in the form the
// recordset hands out; the one base table and the key a write-back uses.
#include "platform/db/Field.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

namespace platform::db {

class Connection;

struct Snapshot {
    QList<ColumnInfo> columns;
    QVector<QVector<QVariant>> rows;
    QString baseTable;     // empty: the rows cannot be written back
    QStringList baseNames; // per column: its name in the base table, or empty
    QStringList keyColumns;
    bool keyUnique = false; // the key is the table's primary key

    // Runs an Access-dialect query with bound values and reads every row.
    // Throws platform::Error.
    static Snapshot read(Connection& connection, const QString& sql, const QVariantList& values);
};

} // namespace platform::db
