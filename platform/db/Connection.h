#pragma once
// One connection type for the whole suite, opened from the suite's connection
// strings. Statements are Access-dialect text translated by the engine's dialect;
// values are bound ("?" placeholders, in order).
#include "platform/db/Dialect.h"
#include "platform/db/Engine.h"
#include "platform/db/Statement.h"

#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <memory>

namespace platform {
class Error;
}

namespace platform::db {

class Recordset;
using RecordsetPtr = std::shared_ptr<Recordset>;

class Connection : public std::enable_shared_from_this<Connection> {
public:
    // Opens the database a connection string names. Throws platform::Error: an
    // unknown engine, a missing Access file (never created), a damaged one (not
    // a SQLite database), a refused login, a closed port. The password never
    // appears in the error text.
    static std::shared_ptr<Connection> open(const QString& connectionString);
    static std::shared_ptr<Connection> open(const ConnectionInfo& info);
    ~Connection();

    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    Engine engine() const { return m_info.engine; }
    const ConnectionInfo& info() const { return m_info; }
    const Dialect& dialect() const { return *m_dialect; }

    // A statement to run many times (Statement.h). prepare() takes the suite's
    // Access-dialect SQL, prepareNative() the engine's own. Throws platform::Error.
    Statement prepare(const QString& sql);
    Statement prepareNative(const QString& nativeSql);

    // A client-side snapshot of a query. Throws platform::Error on failure.
    RecordsetPtr openRecordset(const QString& sql, const QVariantList& values = {});
    // A command; returns the rows affected. Throws platform::Error on failure.
    int execute(const QString& sql, const QVariantList& values = {});
    // First column of the first row; an invalid QVariant when there is no row.
    QVariant scalar(const QString& sql, const QVariantList& values = {});
    // Runs engine-native SQL without translation (DDL built by a dialect).
    int executeNative(const QString& sql, const QVariantList& values = {});

    // takeWriteLock: the engine's write lock is taken at the start (Dialect::
    // beginTransaction); a nested transaction joins the outer one as it is.
    void beginTransaction(bool takeWriteLock = false);
    void commit();
    void rollback();
    bool inTransaction() const { return m_transactionDepth > 0; }

    void close();

    // The catalogue columns of a table, read once per connection (empty when the
    // table does not exist). Forgotten after DDL run through this connection.
    const QList<ColumnInfo>& tableColumns(const QString& table);

private:
    Connection(const ConnectionInfo& info);
    friend class Statement;
    void openDatabase();
    void checkOpen() const;
    // A server connection lost between statements is opened again before the next
    // one; inside a transaction never (its work went with the connection).
    void reopenIfLost();
    void reopen();
    // After a statement failed: notes a lost connection, and opens it again at once
    // when the statement may simply run again (a read outside a transaction).
    bool reopenToRunAgain(const Cursor& failed);
    // A driver message without the password.
    QString clean(const QString& text) const;
    // The error a statement's failure is reported as: its text cleaned, and logged.
    Error failure(const Error& error, const QString& sql) const;
    void forgetCatalogue() { m_catalogue.clear(); }
    void forget(Cursor* cursor) { m_cursors.removeOne(cursor); }

    ConnectionInfo m_info;
    std::unique_ptr<Dialect> m_dialect;
    QSqlDatabase m_db;
    QString m_name;
    int m_transactionDepth = 0;
    bool m_rollbackOnly = false; // a nested part rolled back: the outer commit must fail
    bool m_lost = false;         // the server connection went away
    QHash<QString, QList<ColumnInfo>> m_catalogue;
    QList<Cursor*> m_cursors;    // of the live statements, released at close
};

using ConnectionPtr = std::shared_ptr<Connection>;

// Rolls back unless committed; nested guards on one connection join the outer one.
class Transaction {
public:
    // When the engine's write lock is taken: at the first write, or at once (a
    // transaction that reads before it writes and must not fail on a lock halfway).
    enum class WriteLock { AtFirstWrite, AtStart };
    explicit Transaction(Connection& connection, WriteLock lock = WriteLock::AtFirstWrite);
    ~Transaction();
    void commit();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

private:
    Connection& m_connection;
    bool m_done = false;
};

} // namespace platform::db
