/*
 * Writes the SQL Server form of the DDL texts DdlText asks for: column declarations, a column's
 * type change for widening, and primary keys or indexes. Types come from the dialect's schemaType.
 */
#include "tools/schemaupgrade/SqlServerDdl.h"

#include "tools/schemaupgrade/ColumnTypes.h"

namespace schemora {

SqlServerDdl::SqlServerDdl()
    : DdlText(platform::db::Engine::SqlServer)
{
}

QString SqlServerDdl::typeText(int type, int size, int scale) const { return dialect().schemaType(type, size, scale); }

QString SqlServerDdl::columnText(const ReferenceColumn& column) const
{
    // A counter becomes an identity column that starts at 1 and steps by 1, with no default
    // clause.
    if (column.counter)
        return QStringLiteral(" integer IDENTITY(1,1) ");
    QString text = typeText(column.type, column.size, column.scale);
    // Every type except Boolean is declared with a Null default.
    if (column.type != Ado::Boolean)
        text += QStringLiteral(" default Null ");
    return text;
}

QString SqlServerDdl::widenColumn(const QString& table, const QString& column, int columnType,
                                  int size, int scale) const
{
    return QStringLiteral("ALTER TABLE ") + quote(table) + QStringLiteral(" ALTER COLUMN ") + quote(column)
        + typeText(columnType, size, scale) + QStringLiteral(";");
}

QString SqlServerDdl::createIndex(const QString& table, const QString& index, const QStringList& columns,
                                  bool primaryKey, bool) const
{
    const QString name = quote(table + u'_' + index);
    // A primary key is added as a named table constraint; any other index is a plain CREATE INDEX.
    // Both are named table_index.
    if (primaryKey)
        return QStringLiteral("ALTER TABLE ") + quote(table) + QStringLiteral(" ADD CONSTRAINT ") + name
            + QStringLiteral(" PRIMARY KEY (") + columnList(columns) + QStringLiteral(");");
    return QStringLiteral(" CREATE INDEX ") + name + QStringLiteral(" ") + QStringLiteral(" ON ") + quote(table)
        + QStringLiteral(" (") + columnList(columns) + QStringLiteral(");");
}

} // namespace schemora
