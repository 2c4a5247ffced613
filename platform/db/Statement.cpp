/*
 * Runs SQL through a Cursor that this object owns and that remembers the connection it came from;
 * the connection takes the cursor back when the Statement is destroyed or assigned over. exec()
 * first checks the connection and turns each value into its bound form through the connection's
 * dialect. It then runs the cursor inside guarded(), which rethrows each Error as the connection's
 * failure() builds it. A failed run is prepared and run once more when the connection agrees to
 * reopen. next(), value() and rows() read the rows of the last run.
 */
#include "platform/db/Statement.h"

#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "platform/errors/Error.h"

namespace platform::db {

Statement::Statement(std::unique_ptr<Cursor> cursor)
    : m_cursor(std::move(cursor))
{
}

Statement::~Statement() { detach(); }

// The self-check matters: without it, detach() would hand back the very cursor this object is
// about to keep.
Statement& Statement::operator=(Statement&& other) noexcept
{
    if (this != &other) {
        detach();
        m_cursor = std::move(other.m_cursor);
    }
    return *this;
}

// Only a cursor still tied to a connection is handed over; giveBack receives ownership of it
// through the move.
void Statement::detach()
{
    if (m_cursor && m_cursor->m_connection)
        m_cursor->m_connection->giveBack(std::move(m_cursor));
}

// Every run passes through here, so a Statement whose cursor is gone or whose connection was
// closed fails with DriverError before touching the cursor.
Connection& Statement::connection() const
{
    if (!m_cursor || !m_cursor->m_connection)
        throw Error(Error::DriverError, QStringLiteral("La connessione al database è chiusa."));
    return *m_cursor->m_connection;
}

template<typename Step>
auto Statement::guarded(Step step) const -> decltype(step())
{
    // The connection is looked up before the step runs, so a closed connection fails here and
    // never reaches failure().
    const Connection& c = connection();
    try {
        return step();
    } catch (const Error& e) {
        throw c.failure(e, m_cursor->sql(), m_cursor->failureCode());
    }
}

int Statement::exec(const QVariantList& values)
{
    Connection& c = connection();
    // A write on its own is a transaction of its own (Dialect::loneWritesInTransaction).
    if (m_cursor->writesRows() && !c.inTransaction() && c.dialect().loneWritesInTransaction()) {
        // The text is copied first because starting the transaction can leave this Statement
        // without a usable cursor.
        const QString sql = m_cursor->sql();
        Transaction transaction(c);
        if (!m_cursor || !m_cursor->m_connection)
            *this = c.prepareNative(sql); // the connection was opened again at the start
        const int affected = exec(values);
        // The commit is reached only when the inner exec() returned normally.
        transaction.commit();
        return affected;
    }
    const Dialect& dialect = c.dialect();
    QVariantList bound;
    bound.reserve(values.size());
    // Every value is checked before any is bound, so one nonexistent local time throws before the
    // statement runs at all.
    for (const QVariant& v : values) {
        if (isNonexistentLocalTime(v))
            throw nonexistentLocalTime(v);
        bound.append(dialect.bindValue(v));
    }
    try {
        guarded([&] { m_cursor->run(bound); });
    } catch (const Error&) {
        // A retry happens only when the cursor is still there and the connection says it reopened.
        // A failure of the second run leaves through guarded() with no further retry.
        if (!m_cursor || !c.reopenToRunAgain(*m_cursor))
            throw;
        // The same statement, once, on the connection opened again.
        const QString sql = m_cursor->sql();
        *this = c.prepareNative(sql);
        guarded([&] { m_cursor->run(bound); });
    }
    // After a statement that changes the schema, the connection's cached catalogue is dropped so
    // later lookups read it again.
    if (m_cursor->changesCatalogue() || m_cursor->sawStructureChange())
        c.forgetCatalogue();
    return m_cursor->rowsAffected();
}

bool Statement::next()
{
    return guarded([&] { return m_cursor->next(); });
}

QVariant Statement::value(int column) const { return value(column, -1, 0); }

QVariant Statement::value(int column, int type, int scale) const
{
    return m_cursor->value(column, type, scale);
}

QList<QVariantList> Statement::rows(const QVariantList& values)
{
    // Reads every row with value(i), the stored form (type -1), after a fresh run with the given
    // values.
    exec(values);
    QList<QVariantList> out;
    const int n = columnCount();
    while (next()) {
        QVariantList row;
        row.reserve(n);
        for (int i = 0; i < n; ++i)
            row.append(value(i));
        out.append(std::move(row));
    }
    return out;
}

int Statement::columnCount() const { return m_cursor->columnCount(); }

ResultColumn Statement::column(int index) const { return m_cursor->column(index); }

QVariant Statement::lastInsertId() const { return m_cursor->lastInsertId(); }

} // namespace platform::db
