/*
 * Carries out the comparison's steps on a SQLite company connection. Each public step runs through
 * passOver, so a failing step is undone to a savepoint, logged and skipped while the run goes on.
 * Changes SQLite cannot make in place go through rebuild. It parses the stored CREATE TABLE into a
 * SqliteTableDefinition, lets the step edit it, then copies the table into a new one under a
 * nested savepoint.
 */
#include "tools/schemaupgrade/SqliteDdlSteps.h"

#include "tools/schemaupgrade/ColumnTypes.h"
#include "tools/schemaupgrade/Savepoint.h"
#include "tools/schemaupgrade/SqliteTableDefinition.h"

#include "platform/db/SqliteDialect.h"
#include "platform/errors/Error.h"

#include <QSet>

namespace schemora {

using platform::db::ColumnInfo;

SqliteDdlSteps::SqliteDdlSteps(platform::db::Connection& company)
    : m_company(company)
{
}

QString SqliteDdlSteps::definition(const ReferenceColumn& column) const
{
    ColumnInfo info;
    info.name = column.name;
    info.type = column.type;
    info.size = column.size;
    info.scale = column.scale;
    info.autoIncrement = column.counter;
    // A counter column is both auto-increment and primary key; no other column is either.
    info.primaryKey = column.counter;
    QString type = m_company.dialect().columnType(info);
    // Booleans get DEFAULT 0 unless the dialect's type text already has a default, so rows added
    // without them hold 0 rather than Null.
    if (column.type == Ado::Boolean && !column.counter
        && !type.contains(QLatin1String("DEFAULT"), Qt::CaseInsensitive))
        type += QStringLiteral(" DEFAULT 0");
    return m_company.dialect().quoteIdentifier(column.name) + u' ' + type;
}

bool SqliteDdlSteps::createTable(const QString& table, const QList<ReferenceColumn>& columns)
{
    // Returns passOver's result, which is false when the creation failed and was undone.
    return passOver(m_company, QStringLiteral("New table %1").arg(table), [&] {
        QStringList definitions;
        for (const ReferenceColumn& c : columns)
            definitions.append(definition(c));
        m_company.executeNative(QStringLiteral("CREATE TABLE ") + m_company.dialect().quoteIdentifier(table)
                                + QStringLiteral(" (") + definitions.join(QStringLiteral(", ")) + u')');
    });
}

void SqliteDdlSteps::addColumn(const QString& table, const ReferenceColumn& column)
{
    passOver(m_company, QStringLiteral("New column %1.%2").arg(table, column.name), [&] {
        if (column.counter) {
            // A counter is the table's key: it cannot be added in place.
            rebuild(table, [&](SqliteTableDefinition& d) {
                // Returning false skips the rebuild: the column is already there, or the table
                // already has a key, and a table takes only one primary key.
                if (d.column(column.name) >= 0 || d.hasPrimaryKey())
                    return false;
                d.add(definition(column));
                return true;
            });
        } else {
            m_company.executeNative(QStringLiteral("ALTER TABLE ") + m_company.dialect().quoteIdentifier(table)
                                    + QStringLiteral(" ADD COLUMN ") + definition(column));
        }
    });
}

void SqliteDdlSteps::widenColumns(const QString& table, const QList<Widening>& columns)
{
    passOver(m_company, QStringLiteral("Wider columns of %1").arg(table), [&] {
        rebuild(table, [&](SqliteTableDefinition& d) {
            bool changed = false;
            for (const Widening& a : columns) {
                // Only larger sizes are widened; e.g. 50 over a current 50 is skipped. When
                // nothing changes, nothing is rebuilt.
                if (a.size <= a.currentSize)
                    continue;
                ReferenceColumn widened;
                widened.name = a.column;
                widened.type = a.type;
                widened.size = a.size;
                widened.scale = a.scale;
                // The full definition is used when widen cannot just rewrite the size in the
                // existing one.
                changed = d.widen(a.column, a.size, definition(widened)) || changed;
            }
            return changed;
        });
    });
}

void SqliteDdlSteps::createIndex(const QString& table, const QString& index, const QStringList& columns,
                                 bool primaryKey, bool unique)
{
    passOver(m_company, QStringLiteral("New index %1 of %2").arg(index, table), [&] {
        if (primaryKey) {
            // The key the table already declares is not indexed a second time.
            QSet<QString> key;
            for (const QString& c : platform::db::declaredKeyColumns(m_company, table))
                key.insert(c.toCaseFolded());
            QSet<QString> requested;
            for (const QString& c : columns)
                requested.insert(c.toCaseFolded());
            // Compared as case-folded sets, so column order and letter case do not matter. A table
            // with no declared key always gets the index.
            if (!key.isEmpty() && key == requested)
                return;
        }
        const auto& dialect = m_company.dialect();
        QStringList quoted;
        for (const QString& c : columns)
            quoted.append(dialect.quoteIdentifier(c));
        m_company.executeNative((primaryKey || unique ? QStringLiteral("CREATE UNIQUE INDEX ") : QStringLiteral("CREATE INDEX "))
                                + dialect.quoteIdentifier(table + u'_' + index) + QStringLiteral(" ON ")
                                + dialect.quoteIdentifier(table) + QStringLiteral(" (")
                                + quoted.join(QStringLiteral(", ")) + u')');
    });
}

void SqliteDdlSteps::rebuild(const QString& table, const std::function<bool(SqliteTableDefinition&)>& change)
{
    const auto& dialect = m_company.dialect();
    const platform::db::SqliteStoredTable stored = platform::db::readStoredTable(m_company, table);
    const QString& name = stored.name;
    auto definition = SqliteTableDefinition::parse(stored.sql);
    if (!definition)
        throw platform::Error(platform::Error::DriverError,
                              QStringLiteral("cannot read the definition of %1").arg(name));
    // Nothing to change means no statement is run.
    if (!change(*definition))
        return;

    QStringList columns;
    // Only the stored table's present columns are copied, by name, so a newly added column is not
    // in the copy.
    for (const QString& c : stored.columns)
        columns.append(dialect.quoteIdentifier(c));

    // The new table is made under a name the catalogue extraction passes by.
    const QString temporary = name + QStringLiteral("~TMP");
    const QString list = columns.join(QStringLiteral(", "));
    const platform::db::SqliteRebuildSettings settings(m_company);
    // Nested in the caller's part. If any statement below throws, its destructor undoes them all
    // and the table is as it was.
    Savepoint part(m_company);
    m_company.executeNative(definition->text(dialect.quoteIdentifier(temporary)));
    m_company.executeNative(QStringLiteral("INSERT INTO ") + dialect.quoteIdentifier(temporary)
                            + QStringLiteral(" (") + list + QStringLiteral(") SELECT ") + list
                            + QStringLiteral(" FROM ") + dialect.quoteIdentifier(name));
    // The original must be gone before the rename can take its name.
    m_company.executeNative(QStringLiteral("DROP TABLE ") + dialect.quoteIdentifier(name));
    m_company.executeNative(QStringLiteral("ALTER TABLE ") + dialect.quoteIdentifier(temporary)
                            + QStringLiteral(" RENAME TO ") + dialect.quoteIdentifier(name));
    // DROP TABLE removed what these statements created, so they are run again on the renamed
    // table.
    for (const QString& sql : stored.attached)
        m_company.executeNative(sql);
    // Counter values already given out are not given again.
    platform::db::restoreCounterValue(m_company, stored);
    part.release();
}

} // namespace schemora
