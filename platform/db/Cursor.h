#pragma once
// One prepared statement on an engine, as the dialect makes it (the SQLite
// handle itself, or Qt's query API); Statement drives it and cleans its errors.
#include "platform/db/Field.h"

#include <QString>
#include <QVariant>
#include <optional>

namespace platform {
class Error;
}

namespace platform::db {

class Connection;

// A result column as the engine describes it.
struct ResultColumn {
    QString name;
    QString table;             // the table it is read from; empty for an expression
    QString origin;            // its name in that table
    bool tableIsAlias = false; // the engine names the table's alias in the query, not the table
    std::optional<ColumnInfo> described; // the driver's own description of its type, if any
};

class Cursor {
public:
    explicit Cursor(QString sql);
    virtual ~Cursor() = default;
    Cursor(const Cursor&) = delete;
    Cursor& operator=(const Cursor&) = delete;

    const QString& sql() const { return m_sql; }
    // CREATE, ALTER or DROP: the connection's catalogue is read again after it.
    bool changesCatalogue() const { return m_ddl; }
    // INSERT, UPDATE, DELETE or REPLACE: a run changes rows.
    bool writesRows() const { return m_write; }
    // SELECT, WITH or SHOW: a run changes nothing, so it may run again.
    bool onlyReads() const { return m_read; }

    // Binds the values (already in the engine's bound form) and runs the
    // statement. Throws platform::Error with the engine's own text.
    virtual void run(const QVariantList& values) = 0;
    // The next row of the last run; false after the last one. Throws platform::Error.
    virtual bool next() = 0;
    // A column of the current row for a field type code (-1: as stored); Null
    // is an invalid QVariant.
    virtual QVariant value(int column, int type, int scale) const = 0;
    virtual int columnCount() const = 0;
    virtual ResultColumn column(int index) const = 0;
    virtual int rowsAffected() const = 0;
    virtual QVariant lastInsertId() const = 0;
    // Gives back what the engine holds; called when the connection closes.
    virtual void release() = 0;
    // The last failure was the loss of the server connection.
    virtual bool lostConnection() const { return false; }
    // That loss was the engine's time-out on a server that stopped answering:
    // what the statement did there cannot be known, so it is not run again.
    virtual bool timedOut() const { return false; }
    // The last run found the statement's tables changed by another session
    // since it was prepared (and ran it prepared again): the connection's
    // catalogue is read again.
    virtual bool sawStructureChange() const { return false; }
    // The engine's own code of the last failure ("1213"); empty when it gave none.
    virtual QString failureCode() const { return QString(); }
    // Whether the statement, prepared on the engine and not failed, may serve
    // the next prepare of the same text once its Statement is gone; finish()
    // then gives back its rows and keeps it prepared.
    virtual bool keepable() const { return false; }
    virtual void finish() {}

private:
    friend class Connection;
    friend class Statement;
    QString m_sql;
    bool m_ddl = false;
    bool m_write = false;
    bool m_read = false;
    Connection* m_connection = nullptr; // null once the connection has closed
};

// A run given more or fewer values than the statement has placeholders.
Error parameterCountMismatch(qsizetype placeholders, qsizetype values);

} // namespace platform::db
