#pragma once
// What differs between engines, in one class per engine. The suite's statements
// are written in the Access dialect; translate() turns them into the engine's own
// (#mm-dd-yyyy# and #mm/dd/yyyy# dates, "delete * from", "select top N",
// True/False, and in DDL counter, text(n), yes/no, bit, datetime, memo, currency,
// long, single, double, byte, primary key). Values never pass through here: they
// are bound parameters.
#include "platform/db/Engine.h"
#include "platform/db/Field.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>
#include <memory>

class QSqlDatabase;
class QSqlQuery;

namespace platform::db {

class Connection;
class Cursor;

class Dialect {
public:
    virtual ~Dialect() = default;
    virtual Engine engine() const = 0;

    // Opening: the Qt driver, and what the connection string says set on it.
    // Throws platform::Error for a string the engine cannot be opened with.
    virtual QString driverName() const = 0;
    virtual void configure(QSqlDatabase& db, const ConnectionInfo& info) const = 0;
    // What every new session runs first, and the checks of what was opened.
    virtual void setUpSession(Connection& connection) const;
    // A statement prepared on the engine; throws platform::Error.
    virtual std::unique_ptr<Cursor> prepare(QSqlDatabase& db, const QString& nativeSql) const;
    // INSERT of a row whose every column takes its default.
    virtual QString insertDefaultRow(const QString& quotedTable) const;

    // Access-dialect SQL (queries, commands and DDL) -> this engine's SQL.
    virtual QString translate(const QString& accessSql) const = 0;
    // Quotes a table, column or index name.
    virtual QString quoteIdentifier(const QString& name) const = 0;
    // A LIKE pattern as it is bound on this engine: Access patterns have no escape
    // character, so where LIKE takes "\" as one (MariaDB) it is doubled.
    virtual QString likePatternValue(const QString& accessPattern) const = 0;
    // The engine's column type for a catalogue column (type code, size, counter).
    virtual QString columnType(const ColumnInfo& column) const = 0;

    // Catalogue, read from the engine (SQLite: the declared types). Names as stored.
    virtual QStringList tables(Connection& connection) const = 0;
    virtual QList<ColumnInfo> columns(Connection& connection, const QString& table) const = 0;
    virtual QList<IndexInfo> indexes(Connection& connection, const QString& table) const = 0;

    // A value as it is bound on this engine (SQLite keeps dates as ISO text:
    // "yyyy-MM-dd" at midnight, else "yyyy-MM-dd hh:mm:ss"; booleans as 1/0; a
    // null QString is empty text, an invalid date Null).
    virtual QVariant bindValue(const QVariant& value) const;
    // The engine's literal for an Access #date# (used by translate()).
    virtual QString dateLiteral(const QDateTime& value, bool withTime) const = 0;

    static std::unique_ptr<Dialect> forEngine(Engine engine);

protected:
    // Qt's query API on a query the engine has set up (Dialect::prepare).
    virtual void setUpQuery(QSqlQuery& query) const;
};

// True for the values that are bound and stored as Null: an invalid QVariant,
// and a date, date-time or time that is not valid.
bool isNullValue(const QVariant& value);

// Parses an Access column type ("text(50)", "counter", "yes/no", "currency", ...)
// into a ColumnInfo's type, size and counter flag. Throws platform::Error on an
// unknown type.
void parseAccessType(const QString& accessType, ColumnInfo& column);

} // namespace platform::db
