/*
 * Gives each part of an upgrade its own undo point. When the connection is already in a
 * transaction, the point is a named SAVEPOINT; otherwise it is a transaction of its own. release
 * keeps the part, rollBack undoes it, and the destructor undoes any part on which neither was
 * called.
 */
#include "tools/schemaupgrade/Savepoint.h"

#include "platform/db/Dialect.h"

namespace schemora {

namespace {

int g_savepoints = 0;

} // namespace

TransactionLost::TransactionLost(const QString& description)
    : platform::Error(platform::Error::DriverError, description)
{
}

Savepoint::Savepoint(platform::db::Connection& connection)
    : m_connection(connection)
{
    if (!connection.inTransaction()) {
        m_own.emplace(connection);
        return;
    }
    // The counter is process-wide, so nested or successive savepoints get distinct names:
    // schemora_1, schemora_2, ...
    m_name = QStringLiteral("schemora_%1").arg(++g_savepoints);
    connection.dialect().setSavepoint(connection, m_name);
}

Savepoint::~Savepoint()
{
    if (m_done)
        return;
    try {
        rollBack();
    } catch (const std::exception& e) {
        logPassedOver(QStringLiteral("Undoing a part of the upgrade"), e);
    }
}

void Savepoint::release()
{
    // Set first, so the destructor does not act again even when what follows throws.
    m_done = true;
    if (m_own)
        m_own->commit();
    else
        m_connection.dialect().releaseSavepoint(m_connection, m_name);
}

void Savepoint::rollBack()
{
    m_done = true;
    if (m_own) {
        m_own.reset();
        return;
    }
    try {
        m_connection.dialect().rollBackToSavepoint(m_connection, m_name);
        // ROLLBACK TO leaves the savepoint open; the release then removes it.
        m_connection.dialect().releaseSavepoint(m_connection, m_name);
    } catch (const platform::Error& e) {
        throw TransactionLost(
            QStringLiteral("La transazione dell'aggiornamento è stata annullata dal database: %1").arg(e.description()));
    }
}

} // namespace schemora
