/*
 * Gives the dialect's default answers for a column's SQL type and for the catalogue, built from
 * its own tables, columns and indexes readings. Also maps field type codes to padded SQL column
 * types for statements assembled as text.
 */
#include "platform/db/Catalogue.h"

#include "platform/db/Connection.h"
#include "platform/db/DialectBase.h"

namespace platform::db {

QString Dialect::schemaType(int type, int size, int scale) const
{
    ColumnInfo column;
    column.type = type;
    column.size = size;
    column.scale = scale;
    QString text = columnType(column);
    // A yes/no column gets " DEFAULT 0" unless columnType already wrote a default, so a row added
    // without that column holds 0 rather than Null.
    if (type == FieldType::Boolean && !text.contains(QLatin1String("DEFAULT"), Qt::CaseInsensitive))
        text += QStringLiteral(" DEFAULT 0");
    return text;
}

QList<CatalogueObject> Dialect::catalogueObjects(Connection& connection) const
{
    QList<CatalogueObject> out;
    // Every name that tables() returns is reported as a base table. Views and system tables do not
    // appear in this default list.
    for (const QString& name : tables(connection))
        out.append({name, QStringLiteral("TABLE")});
    return out;
}

QList<TableCatalogue> Dialect::catalogue(Connection& connection) const
{
    QList<TableCatalogue> out;
    for (const QString& name : tables(connection))
        out.append({name, columns(connection, name), indexes(connection, name)});
    return out;
}

// Each type is padded with spaces so it can sit between other words of a statement. Decimal with
// size 10 and scale 2 gives " DECIMAL(10,2) ". VarChar maps to fixed-length CHAR, and any type not
// listed gives a single space.
QString sqlTextSchemaType(int type, int size, int scale)
{
    const QString n = QString::number(size);
    switch (type) {
    case FieldType::TinyInt: return QStringLiteral(" TINYINT ");
    case FieldType::SmallInt: return QStringLiteral(" SMALLINT ");
    case FieldType::Integer: return QStringLiteral(" INTEGER ");
    case FieldType::Decimal: return QStringLiteral(" DECIMAL(") + n + u',' + QString::number(scale) + QStringLiteral(") ");
    case FieldType::Numeric: return QStringLiteral(" NUMERIC ");
    case FieldType::Date:
    case FieldType::DbDate: return QStringLiteral(" DATETIME ");
    case FieldType::VarChar: return QStringLiteral(" CHAR (") + n + u')';
    case FieldType::LongVarWChar: return QStringLiteral(" TEXT ");
    case FieldType::VarWChar: return QStringLiteral(" VARCHAR (") + n + u')';
    default: return QStringLiteral(" ");
    }
}

} // namespace platform::db
