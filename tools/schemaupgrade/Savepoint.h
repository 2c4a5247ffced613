#pragma once
// A part of a SQLite company's upgrade that may fail on its own. The whole
// upgrade is one transaction, so that a run that is stopped leaves the company
// wholly as it was or wholly upgraded; each change the run passes over is undone
// to its savepoint, and the run goes on.
#include "tools/schemaupgrade/PassedOver.h"

#include "platform/db/Connection.h"
#include "platform/errors/Error.h"

#include <optional>

namespace schemora {

// The engine ended the run's transaction by itself (SQLite does on a full disk,
// an I/O error, a lock it could not wait for): nothing more may be written, or
// it would be committed outside the transaction, one statement at a time.
class TransactionLost : public platform::Error {
public:
    explicit TransactionLost(const QString& description);
};

class Savepoint {
public:
    // Inside a transaction a SAVEPOINT; outside one, a transaction of its own.
    explicit Savepoint(platform::db::Connection& connection);
    // Undoes the part unless it was released; never throws.
    ~Savepoint();
    Savepoint(const Savepoint&) = delete;
    Savepoint& operator=(const Savepoint&) = delete;

    // Keeps the part's changes. Throws platform::Error.
    void release();
    // Undoes the part's changes. Throws TransactionLost when the transaction it
    // belongs to is gone.
    void rollBack();

private:
    platform::db::Connection& m_connection;
    std::optional<platform::db::Transaction> m_own;
    QString m_name;
    bool m_done = false;
};

// Runs a part whose failure is passed over: its changes are undone and the
// failure is logged. A lost transaction ends the run. True when it succeeded.
template <typename Body>
bool passOver(platform::db::Connection& connection, const QString& what, Body&& body)
{
    Savepoint part(connection);
    try {
        body();
        part.release();
        return true;
    } catch (const TransactionLost&) {
        throw;
    } catch (const std::exception& e) {
        part.rollBack();
        logPassedOver(what, e);
        return false;
    }
}

} // namespace schemora
