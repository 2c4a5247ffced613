#pragma once
// What differs between engines, in one class per engine. The suite's statements
// are written in the Access dialect; translate() turns them into the engine's own
// (#mm-dd-yyyy# and #mm/dd/yyyy# dates, "delete * from", "select top N",
// True/False, and in DDL counter, text(n), yes/no, bit, datetime, memo, currency,
// long, single, double, byte, primary key). Values never pass through here: they
// are bound parameters.
#include "platform/db/Catalogue.h"
#include "platform/db/Engine.h"
#include "platform/db/Field.h"
#include "platform/db/SaveMark.h"
#include "platform/db/ServerSession.h"
#include "platform/errors/Error.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>
#include <memory>
#include <optional>

class QSqlDatabase;
class QSqlError;
class QSqlQuery;

namespace platform::db {

class Connection;
class Cursor;

// How many digits a currency or decimal column gives back exactly (0: no
// limit of that kind).
struct ExactDigits {
    int significant = 0; // a double holds 15
    int integer = 0;     // DECIMAL(p, s) holds p - s before the point
    int decimals = -1;   // DECIMAL(p, s) holds s after it (-1: rounded to the column's places)
};

class Dialect {
public:
    virtual ~Dialect() = default;
    virtual Engine engine() const = 0;

    // Opening: the Qt driver, and what the connection string says set on it.
    // Throws platform::Error for a string the engine cannot be opened with.
    virtual QString driverName() const = 0;
    virtual void configure(QSqlDatabase& db, const ConnectionInfo& info) const = 0;
    // SQL functions added to each new session on the engine's own handle.
    virtual void addFunctions(QSqlDatabase& db) const;
    // What every new session runs first, and the checks of what was opened.
    virtual void setUpSession(Connection& connection) const;
    // A statement prepared on the engine; throws platform::Error.
    virtual std::unique_ptr<Cursor> prepare(QSqlDatabase& db, const QString& nativeSql) const;
    // Starts a transaction on the engine. takeWriteLock: the write lock is taken
    // at once (SQLite's BEGIN IMMEDIATE), so a transaction that reads before it
    // writes waits for another writer at its start instead of failing halfway.
    // An invalid QSqlError when it started.
    virtual QSqlError beginTransaction(QSqlDatabase& db, bool takeWriteLock) const;
    // True for the engine's code of a failure by which it undid the whole
    // transaction to settle a conflict with another session (a deadlock, a
    // cluster's certification failure at commit): run again, it may succeed.
    virtual bool undidForConflict(const QString& nativeCode) const;
    // The error a failure of Qt's own calls on the connection (a transaction's
    // start or commit) is reported as, where the engine's words would mislead
    // the operator; nothing for the engine's own text.
    virtual std::optional<Error> explained(QSqlDatabase& db, const QSqlError& error, const ConnectionInfo& info) const;
    // True for the engine's code of a statement refused for a table or column
    // name, or a value beyond a column's limits: the catalogue the connection
    // holds may be out of date.
    virtual bool refusedByStructure(const QString& nativeCode) const;
    // How many prepared statements a connection keeps for the next prepare of
    // the same text (0: each is released with its Statement).
    virtual int keptStatements() const { return 0; }
    // Saves whose answer a lost connection took (a server's): a writing
    // transaction leaves its mark (SaveMark.h) in the company's Salvataggi
    // table, looked for on a new session once the server answers.
    // Whether the database keeps marks, and whether the server dates them;
    // dated marks older than a month by the server's clock are dropped first.
    // Run at each new session.
    virtual SaveMarks keepsSaveMarks(Connection& connection) const;
    // Who the connection's session is on the server (nothing known: empty).
    virtual ServerSession serverSession(Connection& connection) const;
    // Writes the mark inside the open transaction; false when a save with the
    // same mark is already stored (that transaction may have to end first).
    virtual bool writeSaveMark(Connection& connection, const QString& mark, SaveMarks marks) const;
    // On a new session (settling), after the lost one's connection went:
    // whether the mark is stored, proven on this session; nothing when this
    // session cannot prove it (another server of a cluster may still hold
    // the lost transaction). The lost session is ended first where it is
    // proven to be the very one that was lost, on this very server instance.
    virtual std::optional<bool> saveMarkStored(Connection& settling, const QString& mark,
                                               const ServerSession& lost) const;
    // Whether a write outside a transaction runs in one of its own: a failure
    // found after the server ran it (a value it rounded, rows it returned that
    // cannot be read) then undoes it, and a lost answer is settled as a
    // commit's.
    virtual bool loneWritesInTransaction() const { return false; }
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
    // The column type of a company database for a type code with its size and
    // scale, as the structure upgrader declares it: the engine's one type map
    // (a yes/no column with its default of no). The Access DDL this dialect
    // translates declares the same types.
    virtual QString schemaType(int type, int size, int scale) const;

    // Catalogue, read from the engine (SQLite: the declared types). Names as stored.
    virtual QStringList tables(Connection& connection) const = 0;
    virtual QList<ColumnInfo> columns(Connection& connection, const QString& table) const = 0;
    virtual QList<IndexInfo> indexes(Connection& connection, const QString& table) const = 0;
    // Every table and view, with its kind, ordered by name.
    virtual QList<CatalogueObject> catalogueObjects(Connection& connection) const;
    // Every base table with its columns and indexes (the engine's catalogue
    // read at once where it can be).
    virtual QList<TableCatalogue> catalogue(Connection& connection) const;

    // Upkeep of a database, where the engine has it; each throws platform::Error
    // (InvalidProcedureCall on an engine that has no such operation).
    // Rewrites the database without its free pages. The connection must be
    // outside a transaction.
    virtual void compact(Connection& connection) const;
    // Writes a copy of the whole database as of one moment to a new file, while
    // other sessions may go on writing.
    virtual void snapshotToFile(Connection& connection, const QString& file) const;
    // "ok" when the database reads back whole, else the engine's report.
    virtual QString quickCheck(Connection& connection) const;
    // Savepoints inside the connection's open transaction. name: letters,
    // digits and "_", as the caller makes it up (never outside input).
    virtual void setSavepoint(Connection& connection, const QString& name) const;
    virtual void releaseSavepoint(Connection& connection, const QString& name) const;
    virtual void rollBackToSavepoint(Connection& connection, const QString& name) const;
    // The batch that sets the server's maximum memory in megabytes and returns
    // the session to the company's database, lines ending CR LF but the last.
    virtual QString serverMemoryBatch(int megabytes, const QString& companyDatabase) const;

    // A value as it is bound on this engine (SQLite keeps dates as ISO text:
    // "yyyy-MM-dd" at midnight, else "yyyy-MM-dd hh:mm:ss"; booleans as 1/0; a
    // null QString is empty text, an invalid date Null).
    virtual QVariant bindValue(const QVariant& value) const;
    // The condition that a column (quoted) still holds the value read from it
    // (not Null), binding what it needs: the value at the column's own
    // precision (a single is a float on MariaDB and SQL Server, whose text
    // form reads back as a nearby double).
    virtual QString heldCondition(const QString& quotedColumn, const ColumnInfo& column, const QVariant& read,
                                  QVariantList& bound) const;
    // What a currency or decimal column keeps exactly; a value beyond it is
    // refused before it is written (Values.h, exactDecimalText).
    virtual ExactDigits exactDigits(const ColumnInfo& column) const;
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
// A date-time of a day and time of day that the local clock never shows (in
// the hour it skips for summer time), and the error it is refused with: it
// would otherwise be stored as Null, or as a moment it does not name.
bool isNonexistentLocalTime(const QVariant& value);
Error nonexistentLocalTime(const QVariant& value);

// Parses an Access column type ("text(50)", "counter", "yes/no", "currency", ...)
// into a ColumnInfo's type, size and counter flag. Throws platform::Error on an
// unknown type.
void parseAccessType(const QString& accessType, ColumnInfo& column);

} // namespace platform::db
