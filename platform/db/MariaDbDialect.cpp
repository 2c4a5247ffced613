#include "platform/db/MariaDbDialect.h"

#include "platform/db/Connection.h"
#include "platform/db/MariaDbCursor.h"
#include "platform/db/SaveMark.h"
#include "platform/errors/Error.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlQuery>

namespace platform::db {

void MariaDbDialect::configure(QSqlDatabase& db, const ConnectionInfo& info) const
{
    QString host = info.server.trimmed();
    // "localhost" is a TCP connection for the ODBC driver, a unix socket for
    // the MariaDB client: keep the ODBC meaning
    if (host.isEmpty() || host.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0)
        host = QStringLiteral("127.0.0.1");
    db.setHostName(host);
    db.setPort(info.port > 0 ? info.port : 3306);
    db.setDatabaseName(info.database);
    db.setUserName(info.user);
    db.setPassword(info.password);
    // A server or network that stops answering fails the statement after the
    // time-out (the connection is then lost, and opened again at the next one)
    // instead of holding the workstation for ever.
    db.setConnectOptions(QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=5;MYSQL_OPT_READ_TIMEOUT=%1;"
                                        "MYSQL_OPT_WRITE_TIMEOUT=%2;CLIENT_FOUND_ROWS")
                             .arg(info.readTimeout)
                             .arg(info.writeTimeout));
}

void MariaDbDialect::setUpSession(Connection& connection) const
{
    connection.executeNative(QStringLiteral("SET NAMES utf8mb4 COLLATE utf8mb4_unicode_ci"));
    // Whatever the server's own mode: a value that does not fit its column
    // (too long, out of range, not a number) is refused, never cut or
    // rounded; and Access literals know no backslash escapes: 'C:\temp\' is a path.
    // A zero date ('0000-00-00', '2024-00-10') is no date: refused as well.
    connection.executeNative(QStringLiteral("SET SESSION sql_mode = 'STRICT_ALL_TABLES,ERROR_FOR_DIVISION_BY_ZERO,"
                                            "NO_ZERO_DATE,NO_ZERO_IN_DATE,NO_ENGINE_SUBSTITUTION,NO_BACKSLASH_ESCAPES'"));
}

namespace {

// How long a look-up of a lost save's mark waits for the lost session's end.
constexpr int kMarkLockWaitSeconds = 10;


// A read that sees every commit the cluster has certified before it (a node
// of a Galera cluster may not have applied another node's yet); a server
// outside a cluster takes the setting and reads as always.
void readCausally(Connection& connection)
{
    try {
        connection.executeNative(QStringLiteral("SET SESSION wsrep_sync_wait = 1"));
    } catch (const Error&) {
        // a server built without the cluster's settings: nothing to wait for
    }
}

} // namespace

SaveMarks MariaDbDialect::keepsSaveMarks(Connection& connection) const
{
    // A company Schemora has not brought up yet has no Salvataggi table, or
    // one whose marks the server does not date: those are kept, never dropped,
    // since no workstation's clock may judge their age.
    // One plain query, outside the connection's catalogue and its kept statements.
    QList<QVariantList> columns;
    try {
        columns = connection
                      .prepareNative(QStringLiteral("SELECT LOWER(`COLUMN_NAME`) FROM information_schema.COLUMNS "
                                                    "WHERE `TABLE_SCHEMA` = DATABASE() AND `TABLE_NAME` = 'salvataggi'"))
                      .rows();
    } catch (const Error&) {
        return SaveMarks::None;
    }
    if (columns.isEmpty())
        return SaveMarks::None;
    if (!columns.contains(QVariantList{QStringLiteral("creato")}))
        return SaveMarks::Undated;
    // The old marks are read without locking and dropped one by one: a range
    // delete would lock the newest marks' gap too, and wait for every save in
    // flight.
    QList<QVariantList> old;
    try {
        old = connection
                  .prepareNative(QStringLiteral("SELECT `Segno` FROM `Salvataggi` "
                                                "WHERE `Creato` < UTC_TIMESTAMP() - INTERVAL 31 DAY LIMIT 1000"))
                  .rows();
    } catch (const Error&) {
        return SaveMarks::Dated;
    }
    if (old.isEmpty())
        return SaveMarks::Dated;
    try {
        Transaction transaction(connection);
        Statement drop = connection.prepareNative(QStringLiteral("DELETE FROM `Salvataggi` WHERE `Segno` = ? "
                                                                 "AND `Creato` < UTC_TIMESTAMP() - INTERVAL 31 DAY"));
        for (const QVariantList& mark : std::as_const(old))
            drop.exec({mark.at(0)});
        transaction.commit();
    } catch (const Error&) {
        // dropped at another session's start
    }
    return SaveMarks::Dated;
}

ServerSession MariaDbDialect::serverSession(Connection& connection) const
{
    const QList<QVariantList> rows =
        connection
            .prepareNative(QStringLiteral(
                "SELECT CONNECTION_ID(), CONCAT(@@hostname, ':', @@port, ':', @@datadir), "
                "UNIX_TIMESTAMP() - (SELECT `VARIABLE_VALUE` FROM information_schema.GLOBAL_STATUS "
                "WHERE `VARIABLE_NAME` = 'UPTIME'), "
                "(SELECT `HOST` FROM information_schema.PROCESSLIST WHERE `ID` = CONNECTION_ID())"))
            .rows();
    if (rows.isEmpty())
        return {};
    const QVariantList& row = rows.first();
    return ServerSession{row.at(1).toString(), row.at(2).toLongLong(), row.at(0).toULongLong(), row.at(3).toString()};
}

bool MariaDbDialect::writeSaveMark(Connection& connection, const QString& mark, SaveMarks marks) const
{
    // A mark already there (or in a transaction still open, waited for) is
    // ignored, not refused: the save it stands for is stored. Its date is the
    // server's.
    if (marks == SaveMarks::Dated)
        return connection.executeNative(
                   QStringLiteral("INSERT IGNORE INTO `Salvataggi` (`Segno`, `Creato`) VALUES (?, UTC_TIMESTAMP())"),
                   {mark})
            == 1;
    return connection.executeNative(QStringLiteral("INSERT IGNORE INTO `Salvataggi` (`Segno`) VALUES (?)"), {mark})
        == 1;
}

std::optional<bool> MariaDbDialect::saveMarkStored(Connection& settling, const QString& mark,
                                                   const ServerSession& lost) const
{
    try {
        const ServerSession here = settling.serverSession();
        readCausally(settling);
        if (here.sameInstance(lost)) {
            // The lost session may still be open here, its transaction holding
            // the mark's row: ended, it commits what it had received (a COMMIT
            // read before the end) and undoes anything else. The locking read
            // then waits for that end, and sees what stayed.
            endSession(settling, lost);
            Statement found = settling.prepareNative(QStringLiteral("SELECT `Segno` FROM `Salvataggi` WHERE `Segno` = ? "
                                                                    "LOCK IN SHARE MODE WAIT %1")
                                                         .arg(kMarkLockWaitSeconds));
            found.exec({mark});
            return found.next();
        }
        Statement found = settling.prepareNative(QStringLiteral("SELECT `Segno` FROM `Salvataggi` WHERE `Segno` = ?"));
        found.exec({mark});
        if (found.next())
            return true;
        // Restarted since: the lost session ended with the server, and what it
        // had committed is there. Another server (a cluster's other node) may
        // still be given the lost transaction: not proven here.
        if (here.sameServer(lost))
            return false;
    } catch (const Error&) {
    }
    return std::nullopt;
}

void MariaDbDialect::endSession(Connection& settling, const ServerSession& lost) const
{
    // Only the very session this workstation opened: same id, same client
    // address, same user. Anything else here is another workstation's.
    const QList<QVariantList> ours =
        settling
            .prepareNative(QStringLiteral("SELECT `ID` FROM information_schema.PROCESSLIST WHERE `ID` = ? AND `HOST` = ? "
                                          "AND `USER` = SUBSTRING_INDEX(USER(), '@', 1)"))
            .rows({lost.id, lost.client});
    if (ours.size() != 1)
        return;
    try {
        settling.executeNative(QStringLiteral("KILL CONNECTION %1").arg(lost.id));
    } catch (const Error&) {
        // ended meanwhile
    }
}

std::unique_ptr<Cursor> MariaDbDialect::prepare(QSqlDatabase& db, const QString& nativeSql) const
{
    return std::make_unique<MariaDbCursor>(db, nativeSql);
}

// ER_LOCK_DEADLOCK: InnoDB's deadlock victim, and Galera's certification
// failure at commit, both roll the whole transaction back.
bool MariaDbDialect::undidForConflict(const QString& nativeCode) const { return nativeCode == u"1213"; }

// Unknown column, unknown table; a value too long, out of range, truncated or
// not of the column's type.
bool MariaDbDialect::refusedByStructure(const QString& nativeCode) const
{
    static const QStringList codes{QStringLiteral("1054"), QStringLiteral("1146"), QStringLiteral("1406"),
                                   QStringLiteral("1264"), QStringLiteral("1265"), QStringLiteral("1366"),
                                   QStringLiteral("1292")};
    return codes.contains(nativeCode);
}

void MariaDbDialect::setUpQuery(QSqlQuery& query) const { query.setNumericalPrecisionPolicy(QSql::HighPrecision); }

QString MariaDbDialect::insertDefaultRow(const QString& quotedTable) const
{
    return QStringLiteral("INSERT INTO %1 () VALUES ()").arg(quotedTable);
}

QString MariaDbDialect::dateLiteral(const QDateTime& value, bool withTime) const
{
    if (!withTime)
        return u'\'' + value.date().toString(QStringLiteral("yyyy-MM-dd")) + u'\'';
    return u'\'' + value.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")) + u'\'';
}

QString MariaDbDialect::createTable(const QString& table, const QList<ColumnDef>& columns,
                                    QList<TableConstraint> constraints, const QString& tail) const
{
    // An AUTO_INCREMENT column must be a key: the primary key unless the table has another.
    const TableConstraint* tablePk = nullptr;
    for (const TableConstraint& k : constraints)
        if (k.primaryKey)
            tablePk = &k;
    QStringList parts;
    QStringList extraKeys;
    bool pkUsed = tablePk != nullptr;
    for (const ColumnDef& c : columns)
        if (c.primaryKey)
            pkUsed = true;
    for (const ColumnDef& c : columns) {
        if (c.known && c.type.base == AccessType::Counter && !c.primaryKey) {
            bool inTablePk = false;
            if (tablePk)
                for (const QString& col : tablePk->columns)
                    if (col.compare(c.name, Qt::CaseInsensitive) == 0)
                        inTablePk = true;
            if (!inTablePk && !pkUsed) {
                ColumnDef k = c;
                k.primaryKey = true;
                parts.append(plainColumn(k));
                pkUsed = true;
                continue;
            }
            if (!inTablePk)
                extraKeys.append(QStringLiteral("KEY (") + quoteIdentifier(c.name) + u')');
        }
        parts.append(plainColumn(c));
    }
    for (const TableConstraint& k : constraints)
        parts.append(k.text);
    parts.append(extraKeys);
    QString options;
    if (!tail.contains(QStringLiteral("ENGINE"), Qt::CaseInsensitive))
        options = QStringLiteral(" ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci");
    // the options go before a closing ";"
    QString rest = tail;
    QString end;
    const qsizetype semi = rest.lastIndexOf(u';');
    if (semi >= 0 && rest.mid(semi + 1).trimmed().isEmpty()) {
        end = rest.mid(semi);
        rest = rest.left(semi);
    }
    rest = rest.trimmed();
    if (!rest.isEmpty())
        rest.prepend(u' ');
    return QStringLiteral("CREATE TABLE ") + quoteIdentifier(table) + QStringLiteral(" (")
        + parts.join(QStringLiteral(", ")) + u')' + rest + options + end;
}

QString MariaDbDialect::addColumn(const QString& table, const ColumnDef& column, bool columnWord) const
{
    ColumnDef c = column;
    if (c.known && c.type.base == AccessType::Counter)
        c.primaryKey = true;
    return QStringLiteral("ALTER TABLE ") + quoteIdentifier(table)
        + (columnWord ? QStringLiteral(" ADD COLUMN ") : QStringLiteral(" ADD ")) + plainColumn(c);
}

QString MariaDbDialect::alterColumn(const QString& table, const ColumnDef& column) const
{
    return QStringLiteral("ALTER TABLE ") + quoteIdentifier(table) + QStringLiteral(" MODIFY COLUMN ")
        + plainColumn(column);
}

QString MariaDbDialect::createIndex(bool unique, const QString& index, const QString& table,
                                    const QString& columns, bool primary) const
{
    if (primary)
        return QStringLiteral("ALTER TABLE ") + quoteIdentifier(table) + QStringLiteral(" ADD PRIMARY KEY ")
            + columns;
    return DialectBase::createIndex(unique, index, table, columns, false);
}

// MariaDB names every primary key PRIMARY.
QString MariaDbDialect::addPrimaryKey(const QString& table, const QString&, const QString& columns) const
{
    return QStringLiteral("ALTER TABLE ") + quoteIdentifier(table) + QStringLiteral(" ADD PRIMARY KEY ") + columns;
}

} // namespace platform::db
