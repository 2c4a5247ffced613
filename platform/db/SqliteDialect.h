#pragma once
#include "platform/db/DialectBase.h"

namespace platform::db {

// What SQLite's busy and full failures are reported as, with the Jet
// engine's numbers: the file held by another workstation past the busy
// time-out, and the disk holding it full.
inline constexpr int kFileInUse = 3045;
inline constexpr int kDiskFull = 3026;

class SqliteDialect final : public DialectBase {
public:
    SqliteDialect() : DialectBase(Engine::Access, u'"', u'"') {}
    QString driverName() const override { return QStringLiteral("QSQLITE"); }
    void configure(QSqlDatabase& db, const ConnectionInfo& info) const override;
    // Exact sum() and total() over amounts stored as doubles (SqliteExactSum.h).
    void addFunctions(QSqlDatabase& db) const override;
    void setUpSession(Connection& connection) const override;
    // Straight on the SQLite handle: the fast path of the snapshots and batches.
    std::unique_ptr<Cursor> prepare(QSqlDatabase& db, const QString& nativeSql) const override;
    QSqlError beginTransaction(QSqlDatabase& db, bool takeWriteLock) const override;
    // The file in use by another workstation, the disk full.
    std::optional<Error> explained(QSqlDatabase& db, const QSqlError& error, const ConnectionInfo& info) const override;
    QStringList tables(Connection& connection) const override;
    QList<ColumnInfo> columns(Connection& connection, const QString& table) const override;
    QList<IndexInfo> indexes(Connection& connection, const QString& table) const override;
    // Views and SQLite's own tables ("sqlite_...", kind "SYSTEM TABLE") too.
    QList<CatalogueObject> catalogueObjects(Connection& connection) const override;
    // VACUUM, VACUUM INTO and quick_check.
    void compact(Connection& connection) const override;
    void snapshotToFile(Connection& connection, const QString& file) const override;
    QString quickCheck(Connection& connection) const override;
    QString dateLiteral(const QDateTime& value, bool withTime) const override;
    QVariant bindValue(const QVariant& value) const override;
    // A single column holds the double written; a date is compared by the
    // moment its text names, whatever form it was stored in.
    QString heldCondition(const QString& quotedColumn, const ColumnInfo& column, const QVariant& read,
                          QVariantList& bound) const override;
    // Numbers with a decimal point are doubles in SQLite: 15 significant digits.
    ExactDigits exactDigits(const ColumnInfo& column) const override;
    // The catalogue description of a declared SQLite column type ("VARCHAR(50)").
    static ColumnInfo declaredType(const QString& declared);
    // Index names are per database in SQLite: an index is stored as "table_index".
    static QString storedIndexName(const QString& table, const QString& index);
protected:
    QString typeText(const AccessType& type, const ColumnDef& def) const override;
    QString createTable(const QString& table, const QList<ColumnDef>& columns,
                        QList<TableConstraint> constraints, const QString& tail) const override;
    QString addColumn(const QString& table, const ColumnDef& column, bool columnWord) const override;
    QString createIndex(bool unique, const QString& index, const QString& table,
                        const QString& columns, bool primary) const override;
    QString dropIndex(const QString& index, const QString& table) const override;
    QString addPrimaryKey(const QString& table, const QString& name, const QString& columns) const override;
};

// What rebuilding a table needs to read of its catalogue (SQLite cannot
// change a column in place; the rebuild itself is the upgrader's).
struct SqliteStoredTable {
    QString name; // as stored
    QString sql;  // its CREATE TABLE text
    QStringList columns;
    QStringList attached;  // CREATE texts of its indexes and triggers
    QVariant counterValue; // its sqlite_sequence value; invalid when it has none
};
// Throws platform::Error for a table the file does not hold.
SqliteStoredTable readStoredTable(Connection& connection, const QString& table);
// Puts back the table's counter value as it was read (nothing when it had none).
void restoreCounterValue(Connection& connection, const SqliteStoredTable& table);
// The columns of the table's declared primary key (none for a table without).
QStringList declaredKeyColumns(Connection& connection, const QString& table);

// The session settings of a table rebuild while it lives: foreign keys off
// (a dropped table must not take rows with it), and views naming the table
// left alone by the rename of its new copy. Put back as they were.
class SqliteRebuildSettings {
public:
    explicit SqliteRebuildSettings(Connection& connection);
    ~SqliteRebuildSettings();
    SqliteRebuildSettings(const SqliteRebuildSettings&) = delete;
    SqliteRebuildSettings& operator=(const SqliteRebuildSettings&) = delete;

private:
    Connection& m_connection;
    bool m_foreignKeys = false;
};

} // namespace platform::db
