/*
 * Turns reference columns, widenings and indexes into MySQL statement text for the shared DdlText
 * base. Types come from the base's dialect, and names go through its quoting.
 */
#include "tools/schemaupgrade/MySqlDdl.h"

#include "tools/schemaupgrade/ColumnTypes.h"

namespace schemora {

MySqlDdl::MySqlDdl()
    : DdlText(platform::db::Engine::MySql)
{
}

QString MySqlDdl::typeText(int type, int size, int scale) const { return dialect().schemaType(type, size, scale); }

QString MySqlDdl::columnText(const ReferenceColumn& column) const
{
    // A counter column is always a key integer with AUTO_INCREMENT, whatever type, size or scale
    // the reference gives it.
    if (column.counter)
        return QStringLiteral(" INTEGER AUTO_INCREMENT PRIMARY KEY ");
    return typeText(column.type, column.size, column.scale);
}

QString MySqlDdl::widenColumn(const QString& table, const QString& column, int columnType, int size,
                              int scale) const
{
    // MODIFY restates the whole column type, so the widened size and scale replace the old ones.
    return QStringLiteral("ALTER TABLE ") + quote(table) + QStringLiteral(" MODIFY ") + quote(column)
        + typeText(columnType, size, scale) + QStringLiteral(";");
}

QString MySqlDdl::createIndex(const QString& table, const QString& index, const QStringList& columns,
                              bool primaryKey, bool unique) const
{
    // A primary key is made as a unique index. Its name is table_index, for example Clienti and PK
    // giving Clienti_PK.
    return (primaryKey || unique ? QStringLiteral(" CREATE UNIQUE INDEX ") : QStringLiteral(" CREATE INDEX "))
        + quote(table + u'_' + index) + QStringLiteral(" ") + QStringLiteral(" ON ") + quote(table)
        + QStringLiteral(" (") + columnList(columns) + QStringLiteral(");");
}

} // namespace schemora
