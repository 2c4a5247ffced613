// The SQLite dialect's catalogue beyond columns and indexes: the kinds of its
// objects and what a table rebuild reads.
#include "platform/db/SqliteDialect.h"

#include "platform/db/Connection.h"
#include "platform/errors/Error.h"

namespace platform::db {

// Each table and view listed in sqlite_master becomes one object. A view keeps VIEW whatever its
// name. A table whose name starts with sqlite_, in any case, is a system table, and every other
// table is TABLE.
QList<CatalogueObject> SqliteDialect::catalogueObjects(Connection& connection) const
{
    QList<CatalogueObject> out;
    for (const QVariantList& r : catalogueRows(connection, QStringLiteral("SELECT name, type FROM sqlite_master "
                                                                          "WHERE type IN ('table', 'view') ORDER BY name"))) {
        const QString name = r[0].toString();
        QString kind = QStringLiteral("TABLE");
        if (r[1].toString() == u"view")
            kind = QStringLiteral("VIEW");
        else if (name.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive))
            kind = QStringLiteral("SYSTEM TABLE");
        out.append({name, kind});
    }
    return out;
}

SqliteStoredTable readStoredTable(Connection& connection, const QString& table)
{
    // The table is looked up without regard to case. The name as stored is then used for every
    // later query, so columns, indexes and triggers are found even when the caller's case differs.
    // An unknown table throws.
    const auto found = catalogueRows(
        connection, QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE"),
        {table});
    if (found.isEmpty())
        throw Error(Error::DriverError, QStringLiteral("no such table: %1").arg(table));
    SqliteStoredTable t;
    t.name = found.at(0).at(0).toString();
    t.sql = found.at(0).at(1).toString();
    for (const QVariantList& r : catalogueRows(connection, QStringLiteral("SELECT name FROM pragma_table_info(?)"), {t.name}))
        t.columns.append(r.at(0).toString());
    // Indexes SQLite makes on its own have no SQL and are left out. What remains is CREATE text
    // that can be run again as it is.
    for (const QVariantList& r : catalogueRows(connection, QStringLiteral("SELECT sql FROM sqlite_master WHERE type IN "
                                                                          "('index', 'trigger') AND tbl_name = ? AND sql IS NOT NULL"),
                                               {t.name}))
        t.attached.append(r.at(0).toString());
    // sqlite_sequence exists only once some table uses AUTOINCREMENT, so its presence is checked
    // before it is queried. counterValue stays invalid when there is no row for this table.
    const bool hasSequence = !catalogueRows(connection, QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' "
                                                                       "AND name = 'sqlite_sequence'"))
                                  .isEmpty();
    if (hasSequence) {
        const auto s = catalogueRows(connection, QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = ?"), {t.name});
        if (!s.isEmpty())
            t.counterValue = s.at(0).at(0);
    }
    return t;
}

// Does nothing when readStoredTable found no counter. Otherwise the table's row is deleted first
// and then inserted with the saved value, so exactly one row for the name remains.
void restoreCounterValue(Connection& connection, const SqliteStoredTable& table)
{
    if (!table.counterValue.isValid())
        return;
    connection.executeNative(QStringLiteral("DELETE FROM sqlite_sequence WHERE name = ?"), {table.name});
    connection.executeNative(QStringLiteral("INSERT INTO sqlite_sequence (name, seq) VALUES (?, ?)"),
                             {table.name, table.counterValue});
}

QStringList declaredKeyColumns(Connection& connection, const QString& table)
{
    QStringList out;
    // pk gives each key column's position in the key, so ordering by it returns a composite key in
    // declared order. Columns outside the key have pk 0 and are left out.
    for (const QVariantList& r : catalogueRows(connection, QStringLiteral("SELECT name FROM pragma_table_info(?) "
                                                                          "WHERE pk > 0 ORDER BY pk"),
                                               {table}))
        out.append(r.at(0).toString());
    return out;
}

// The object's lifetime brackets the rebuild: construction changes two session settings and
// destruction sets them back. foreign_keys is read before it is turned off, so the destructor can
// restore its earlier state.
SqliteRebuildSettings::SqliteRebuildSettings(Connection& connection)
    : m_connection(connection)
{
    m_foreignKeys = catalogueRows(connection, QStringLiteral("PRAGMA foreign_keys")).value(0).value(0).toInt() != 0;
    if (m_foreignKeys)
        connection.executeNative(QStringLiteral("PRAGMA foreign_keys = OFF"));
    connection.executeNative(QStringLiteral("PRAGMA legacy_alter_table = ON"));
}

SqliteRebuildSettings::~SqliteRebuildSettings()
{
    // A failure here leaves only a session setting; the rebuild's own result stands.
    try {
        m_connection.executeNative(QStringLiteral("PRAGMA legacy_alter_table = OFF"));
        // foreign_keys goes back on only when the constructor found it on.
        if (m_foreignKeys)
            m_connection.executeNative(QStringLiteral("PRAGMA foreign_keys = ON"));
    } catch (const std::exception&) {
    }
}

} // namespace platform::db
