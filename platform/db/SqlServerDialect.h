#pragma once
#include "platform/db/DialectBase.h"

namespace platform::db {

class SqlServerDialect final : public DialectBase {
public:
    SqlServerDialect() : DialectBase(Engine::SqlServer, u'[', u']') {}
    QString driverName() const override { return QStringLiteral("QODBC"); }
    // Through FreeTDS; the parts of the connection string are checked first.
    void configure(QSqlDatabase& db, const ConnectionInfo& info) const override;
    QStringList tables(Connection& connection) const override;
    QList<ColumnInfo> columns(Connection& connection, const QString& table) const override;
    QList<IndexInfo> indexes(Connection& connection, const QString& table) const override;
    QString dateLiteral(const QDateTime& value, bool withTime) const override;
    // The structure upgrader's SQL Server map (single precision is REAL).
    QString schemaType(int type, int size, int scale) const override;
    // sp_configure, with the advanced options shown only while it is set.
    QString serverMemoryBatch(int megabytes, const QString& companyDatabase) const override;
protected:
    QString typeText(const AccessType& type, const ColumnDef& def) const override;
    QString createTable(const QString& table, const QList<ColumnDef>& columns,
                        QList<TableConstraint> constraints, const QString& tail) const override;
    bool usesTop() const override { return true; }
    QString addColumn(const QString& table, const ColumnDef& column, bool columnWord) const override;
    // A unique index admits one Null only: a filtered index leaves those rows out.
    QString ignoreNullFilter(const QStringList& quotedColumns) const override;
};

} // namespace platform::db
