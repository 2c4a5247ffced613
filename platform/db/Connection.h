#pragma once
// One connection type for the whole suite, opened from the suite's connection
// strings. Statements are Access-dialect text translated by the engine's dialect;
// values are bound ("?" placeholders, in order).
#include "platform/db/Engine.h"
#include "platform/db/Field.h"
#include "platform/db/SaveMark.h"
#include "platform/db/ServerSession.h"
#include "platform/db/Statement.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <exception>
#include <memory>
#include <type_traits>
#include <vector>

namespace platform {
class Error;
}

namespace platform::db {

// A save refused because the same entry's save (its SaveMark) is already stored.
inline constexpr int kAlreadySaved = 3022;

class Dialect;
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
    // Where the database keeps save marks, a transaction that writes leaves
    // its mark (a fresh one when mark is null): when the answer to its commit
    // is lost, commit() looks for the mark on a new session and returns when
    // it is stored, else says whether the save is not stored or not known.
    // A mark already stored fails the start with kAlreadySaved. While a
    // mark's save is not known to be stored or not, a start that fails says so.
    void beginTransaction(bool takeWriteLock = false, const SaveMark& mark = {});
    void commit();
    void rollback();
    bool inTransaction() const { return m_transactionDepth > 0; }
    // True when the engine undid the current (or last) transaction to settle a
    // conflict with another session (Dialect::undidForConflict).
    bool undoneForConflict() const { return m_undoneForConflict; }

    void close();
    // Whether writing transactions leave save marks here (Dialect::keepsSaveMarks).
    bool keepsSaveMarks() const { return m_marks != SaveMarks::None; }
    // Who the session is on the server (Dialect::serverSession).
    ServerSession serverSession();

    // The catalogue columns of a table, read once per connection (empty when the
    // table does not exist). Forgotten after DDL run through this connection.
    const QList<ColumnInfo>& tableColumns(const QString& table);
    // The same read again from the engine now, for a holder that finds a name
    // or a limit of what it was given refused: another connection may have
    // changed the table since. Whatever else was read is forgotten too.
    const QList<ColumnInfo>& freshTableColumns(const QString& table);

private:
    Connection(const ConnectionInfo& info);
    friend class Statement;
    void openDatabase();
    void checkOpen() const;
    // A server connection lost between statements is opened again before the next
    // one; inside a transaction never (its work went with the connection).
    void reopenIfLost();
    void reopen();
    // Statements and the server connection go; the server then undoes what its
    // session had not committed. The next statement outside a transaction
    // opens a new one.
    void dropServerConnection();
    // Statements prepared on the engine are given back.
    void releaseStatements();
    void startTransaction(bool takeWriteLock, const SaveMark& mark);
    // Ends the open transaction undone; a server connection whose ROLLBACK did
    // not succeed is never used again (a later BEGIN would commit its work).
    void undo();
    // A new session's set-up: the dialect's, then what it keeps of saves.
    void setUpSession();
    // After the answer to a commit was lost: returns when its mark is found
    // stored, else throws what is known of it.
    void settleLostCommit(const QString& why);
    // Whether the mark is stored, as a server that can prove it says, on
    // sessions of its own; nothing when none could within the bound.
    std::optional<bool> lookForLostSave(const QString& mark, const ServerSession& lost) const;
    // Whether a failure that lost the connection elapsedMs after its start
    // came from the time-out of a server that stopped answering.
    bool timedOut(qint64 elapsedMs) const;
    // After a statement failed: notes a lost connection, and opens it again at once
    // when the statement may simply run again (a read outside a transaction).
    bool reopenToRunAgain(const Cursor& failed);
    // A driver message without the password.
    QString clean(const QString& text) const;
    // The error a statement's failure is reported as: its text cleaned, and logged.
    // nativeCode: the engine's own code, for a conflict that undid the transaction.
    Error failure(const Error& error, const QString& sql, const QString& nativeCode = QString()) const;
    void forgetCatalogue() { m_catalogue.clear(); }
    void forget(Cursor* cursor) { m_cursors.removeOne(cursor); }
    // A Statement's cursor at its end: kept for the next prepare of its text
    // (Dialect::keptStatements), or released.
    void giveBack(std::unique_ptr<Cursor> cursor);

    ConnectionInfo m_info;
    std::unique_ptr<Dialect> m_dialect;
    QSqlDatabase m_db;
    QString m_name;
    int m_transactionDepth = 0;
    bool m_rollbackOnly = false; // a nested part rolled back: the outer commit must fail
    bool m_lost = false;         // the server connection went away
    SaveMarks m_marks = SaveMarks::None; // what writing transactions leave
    ServerSession m_session;     // who the session is on the server
    QString m_mark;              // of the open transaction
    QSet<QString> m_unsettled;   // marks of saves not known to be stored or not
    mutable bool m_undoneForConflict = false;
    mutable QHash<QString, QList<ColumnInfo>> m_catalogue;
    QList<Cursor*> m_cursors;    // of the live statements, released at close
    std::vector<std::unique_ptr<Cursor>> m_kept; // prepared and idle, the oldest first
};

using ConnectionPtr = std::shared_ptr<Connection>;

// Rolls back unless committed; nested guards on one connection join the outer one.
class Transaction {
public:
    // When the engine's write lock is taken: at once, or at the first write.
    // A transaction that writes takes it at once: on SQLite two workstations
    // that both read before they write would otherwise meet halfway, where the
    // engine refuses one of them at once ("database is locked") instead of
    // letting it wait out the busy time-out. AtFirstWrite is for a transaction
    // that only reads.
    enum class WriteLock { AtStart, AtFirstWrite };
    explicit Transaction(Connection& connection, WriteLock lock = WriteLock::AtStart, const SaveMark& mark = {});
    ~Transaction();
    void commit();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

private:
    Connection& m_connection;
    bool m_done = false;
};

// Runs body (which returns what the save returns) in one transaction and
// commits it. When the engine undid the transaction to settle a conflict with
// another workstation (a deadlock, a cluster's certification failure at
// commit), nothing of it stayed, and the body runs again from its start, up to
// kConflictAttempts runs in all; the body therefore reads what it needs inside
// and changes nothing outside the database before it returns. Any other
// failure, or the last conflict, comes out as it is. Inside an outer
// transaction the body runs once, joined to it: only the outer one can run again.
inline constexpr int kConflictAttempts = 5;

// mark: the entry's (Connection::beginTransaction).
template<typename Body>
auto runTransaction(Connection& connection, Body&& body,
                    Transaction::WriteLock lock = Transaction::WriteLock::AtStart,
                    const SaveMark& mark = {}) -> decltype(body())
{
    const bool joined = connection.inTransaction();
    for (int attempt = 1;; ++attempt) {
        try {
            Transaction transaction(connection, lock, mark);
            if constexpr (std::is_void_v<decltype(body())>) {
                body();
                transaction.commit();
                return;
            } else {
                auto result = body();
                transaction.commit();
                return result;
            }
        } catch (const std::exception&) {
            if (joined || attempt >= kConflictAttempts || !connection.undoneForConflict())
                throw;
        }
    }
}

} // namespace platform::db
