#pragma once
// The comparison's steps on a SQLite company (the Access engine here). SQLite
// has no column-less tables, cannot add a counter column or change a column's
// type, and its index names are global to the file, so:
// - a new table is created at once with all its columns, the counter as its key;
// - a text column is widened, and a counter column added, by rebuilding the
//   table in one transaction, or one savepoint of the run's transaction (rows,
//   indexes, triggers and counter kept);
// - a step that fails is undone to its savepoint and passed over.
// - indexes are named table_index; a primary key becomes a unique index unless
//   the table already declares that key.
#include "tools/schemaupgrade/DdlSteps.h"

#include "platform/db/Connection.h"

#include <functional>

namespace schemora {

class SqliteTableDefinition;

class SqliteDdlSteps : public DdlSteps {
public:
    explicit SqliteDdlSteps(platform::db::Connection& company);

    bool createTable(const QString& table, const QList<ReferenceColumn>& columns) override;
    void addColumn(const QString& table, const ReferenceColumn& column) override;
    void widenColumns(const QString& table, const QList<Widening>& columns) override;
    bool usesPlaceholder() const override { return false; }
    void dropPlaceholder(const QString&) override {}
    void createIndex(const QString& table, const QString& index, const QStringList& columns,
                     bool primaryKey, bool unique) override;

    // The column's declaration: name and the SQLite type of the suite's dialect.
    QString definition(const ReferenceColumn& column) const;

    // Rebuilds the table with the definition changed by modifica (which returns
    // false when there is nothing to change). Throws platform::Error; on failure
    // the table is as it was.
    void rebuild(const QString& table, const std::function<bool(SqliteTableDefinition&)>& change);

private:
    platform::db::Connection& m_company;
};

} // namespace schemora
