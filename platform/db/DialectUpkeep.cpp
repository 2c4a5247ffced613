// A database's upkeep: what an engine without the operation answers, and the
// savepoints every engine of the suite writes the same way.
#include "platform/db/Dialect.h"

#include "platform/db/Connection.h"
#include "platform/errors/Error.h"

#include <QRegularExpression>

namespace platform::db {

namespace {

[[noreturn]] void notOnThisEngine(const char* what)
{
    throw Error(Error::InvalidProcedureCall,
                QStringLiteral("Operazione non disponibile su questo database: %1").arg(QLatin1String(what)));
}

// The name is pasted into the statement: only a plain identifier gets there.
const QString& savepointName(const QString& name)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!plain.match(name).hasMatch())
        throw Error(Error::InvalidProcedureCall, QStringLiteral("Nome di savepoint non valido: %1").arg(name));
    return name;
}

} // namespace

void Dialect::compact(Connection&) const { notOnThisEngine("compattazione"); }

void Dialect::snapshotToFile(Connection&, const QString&) const { notOnThisEngine("copia su file"); }

QString Dialect::quickCheck(Connection&) const { notOnThisEngine("verifica di integrità"); }

void Dialect::setSavepoint(Connection& connection, const QString& name) const
{
    connection.executeNative(QStringLiteral("SAVEPOINT ") + savepointName(name));
}

void Dialect::releaseSavepoint(Connection& connection, const QString& name) const
{
    connection.executeNative(QStringLiteral("RELEASE SAVEPOINT ") + savepointName(name));
}

void Dialect::rollBackToSavepoint(Connection& connection, const QString& name) const
{
    connection.executeNative(QStringLiteral("ROLLBACK TO SAVEPOINT ") + savepointName(name));
}

QString Dialect::serverMemoryBatch(int, const QString&) const { notOnThisEngine("memoria del server"); }

} // namespace platform::db
