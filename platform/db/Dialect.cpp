#include "platform/db/Dialect.h"

#include "platform/db/Connection.h"
#include "platform/db/DialectBase.h"
#include "platform/db/MariaDbDialect.h"
#include "platform/db/QtSqlCursor.h"
#include "platform/db/SqlServerDialect.h"
#include "platform/db/SqliteDialect.h"
#include "platform/db/Values.h"
#include "platform/errors/Error.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace platform::db {

using namespace sqltext;

std::unique_ptr<Dialect> Dialect::forEngine(Engine engine)
{
    switch (engine) {
    case Engine::Access:
        return std::make_unique<SqliteDialect>();
    case Engine::MySql:
        return std::make_unique<MariaDbDialect>();
    case Engine::SqlServer:
        return std::make_unique<SqlServerDialect>();
    }
    return std::make_unique<SqliteDialect>();
}

void Dialect::setUpSession(Connection&) const {}

void Dialect::addFunctions(QSqlDatabase&) const {}

QString Dialect::heldCondition(const QString& quotedColumn, const ColumnInfo& column, const QVariant& read,
                               QVariantList& bound) const
{
    if (column.type == FieldType::Single && isNumberType(read.typeId()))
        bound.append(QVariant(double(float(read.toDouble())))); // the float itself, as a double
    else
        bound.append(read);
    return quotedColumn + QStringLiteral(" = ?");
}

// DECIMAL(p, s) keeps p - s digits before the point; currency is MONEY on SQL
// Server, which fails rather than change a value (MariaDB: its own override).
ExactDigits Dialect::exactDigits(const ColumnInfo& column) const
{
    ExactDigits kept;
    if (column.type == FieldType::Currency)
        kept.integer = 15;
    else if (column.size > column.scale)
        kept.integer = column.size - column.scale;
    return kept;
}

void Dialect::setUpQuery(QSqlQuery&) const {}

std::unique_ptr<Cursor> Dialect::prepare(QSqlDatabase& db, const QString& nativeSql) const
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    setUpQuery(query);
    return std::make_unique<QtSqlCursor>(std::move(query), nativeSql);
}

bool Dialect::undidForConflict(const QString&) const { return false; }

std::optional<Error> Dialect::explained(QSqlDatabase&, const QSqlError&, const ConnectionInfo&) const
{
    return std::nullopt;
}

bool Dialect::refusedByStructure(const QString&) const { return false; }

SaveMarks Dialect::keepsSaveMarks(Connection&) const { return SaveMarks::None; }

ServerSession Dialect::serverSession(Connection&) const { return {}; }

bool Dialect::writeSaveMark(Connection&, const QString&, SaveMarks) const { return true; }

std::optional<bool> Dialect::saveMarkStored(Connection&, const QString&, const ServerSession&) const
{
    return std::nullopt;
}

QSqlError Dialect::beginTransaction(QSqlDatabase& db, bool) const
{
    return db.transaction() ? QSqlError() : db.lastError();
}

QString Dialect::insertDefaultRow(const QString& quotedTable) const
{
    return QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(quotedTable);
}

QVariant Dialect::bindValue(const QVariant& value) const
{
    if (isNullValue(value))
        return QVariant();
    switch (value.typeId()) {
    case QMetaType::Bool:
        return QVariant(value.toBool() ? 1 : 0);
    case QMetaType::QString:
        // Null is an invalid QVariant only: a null QString is empty text on
        // every engine and in every statement (Qt's drivers would bind NULL)
        if (static_cast<const QString*>(value.constData())->isNull())
            return QVariant(QStringLiteral(""));
        return value;
    default:
        return value;
    }
}

bool isNullValue(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return true;
    // a date or time that is not set is no value: Null, as a cleared date field
    switch (value.typeId()) {
    case QMetaType::QDateTime: {
        // a day and time of day that do not exist here (the hour the clock
        // skips) are a value, and refused as one (nonexistentLocalTime)
        const QDateTime dt = value.toDateTime();
        return !dt.isValid() && !(dt.date().isValid() && dt.time().isValid());
    }
    case QMetaType::QDate:
        return !value.toDate().isValid();
    case QMetaType::QTime:
        return !value.toTime().isValid();
    default:
        return false;
    }
}

bool isNonexistentLocalTime(const QVariant& value)
{
    if (value.typeId() != QMetaType::QDateTime)
        return false;
    const QDateTime dt = value.toDateTime();
    return !dt.isValid() && dt.date().isValid() && dt.time().isValid();
}

Error nonexistentLocalTime(const QVariant& value)
{
    const QDateTime dt = value.toDateTime();
    return Error(Error::InvalidProcedureCall,
                 QStringLiteral("L'ora %1 del %2 non esiste: in quel giorno l'orologio passa all'ora legale e la salta.")
                     .arg(dt.time().toString(QStringLiteral("HH:mm")), dt.date().toString(QStringLiteral("dd/MM/yyyy"))));
}

QList<QVariantList> catalogueRows(Connection& connection, const QString& sql, const QVariantList& values)
{
    try {
        return connection.prepareNative(sql).rows(values);
    } catch (const Error& e) {
        throw Error(Error::DriverError, QStringLiteral("Lettura del catalogo non riuscita: %1").arg(e.description()));
    }
}

} // namespace platform::db
