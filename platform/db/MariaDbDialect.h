#pragma once
#include "platform/db/DialectBase.h"

namespace platform::db {

class MariaDbDialect final : public DialectBase {
public:
    MariaDbDialect() : DialectBase(Engine::MySql, u'`', u'`') {}
    // A company's currency columns: NUMERIC(10,2).
    static constexpr int kCurrencyPrecision = 10;
    static constexpr int kCurrencyScale = 2;
    QString driverName() const override { return QStringLiteral("QMARIADB"); }
    void configure(QSqlDatabase& db, const ConnectionInfo& info) const override;
    void setUpSession(Connection& connection) const override;
    // Our own cursor on the client library: Qt's driver drops a leading byte
    // order mark from text it reads.
    std::unique_ptr<Cursor> prepare(QSqlDatabase& db, const QString& nativeSql) const override;
    bool undidForConflict(const QString& nativeCode) const override;
    bool refusedByStructure(const QString& nativeCode) const override;
    bool loneWritesInTransaction() const override { return true; }
    SaveMarks keepsSaveMarks(Connection& connection) const override;
    ServerSession serverSession(Connection& connection) const override;
    bool writeSaveMark(Connection& connection, const QString& mark, SaveMarks marks) const override;
    std::optional<bool> saveMarkStored(Connection& settling, const QString& mark,
                                       const ServerSession& lost) const override;
    // Each prepare, and each release, of a statement is a round trip to the
    // server: a save's statements stay prepared for the connection's life.
    int keptStatements() const override { return 64; }
    QString insertDefaultRow(const QString& quotedTable) const override;
    QStringList tables(Connection& connection) const override;
    QList<ColumnInfo> columns(Connection& connection, const QString& table) const override;
    QList<IndexInfo> indexes(Connection& connection, const QString& table) const override;
    QList<CatalogueObject> catalogueObjects(Connection& connection) const override;
    QList<TableCatalogue> catalogue(Connection& connection) const override;
    // The structure upgrader's MySQL map: the schema of a hall's company.
    QString schemaType(int type, int size, int scale) const override;
    // A decimal column keeps what its precision and scale say.
    ExactDigits exactDigits(const ColumnInfo& column) const override;
    QString dateLiteral(const QDateTime& value, bool withTime) const override;
protected:
    QString typeText(const AccessType& type, const ColumnDef& def) const override;
    QString createTable(const QString& table, const QList<ColumnDef>& columns,
                        QList<TableConstraint> constraints, const QString& tail) const override;
    QString addColumn(const QString& table, const ColumnDef& column, bool columnWord) const override;
    QString alterColumn(const QString& table, const ColumnDef& column) const override;
    QString addPrimaryKey(const QString& table, const QString& name, const QString& columns) const override;
    QString createIndex(bool unique, const QString& index, const QString& table,
                        const QString& columns, bool primary) const override;
    bool likeEscapesBackslash() const override { return true; }
    // Ends the lost session where it is still this workstation's own.
    void endSession(Connection& settling, const ServerSession& lost) const;
    // Decimals come as exact text (Qt's query API, as the base prepare uses it).
    void setUpQuery(QSqlQuery& query) const override;
};

} // namespace platform::db
