/*
 * Wraps a Qt query as a Cursor. run() executes the statement as plain text, or, when values are
 * given, prepares it once and rebinds them by position on later runs. next(), value() and column()
 * then read the result, with column() using the record captured after the run. Every failure goes
 * through fail(), which records the lost-connection flag and the native error code before
 * throwing. keepable() combines that state with the prepared flag, and release() drops the query
 * so that query() throws afterwards.
 */
#include "platform/db/QtSqlCursor.h"

#include "platform/db/DialectBase.h"
#include "platform/db/DriverError.h"
#include "platform/db/Values.h"
#include "platform/errors/Error.h"

#include <QSqlError>
#include <QSqlField>

namespace platform::db {

ColumnInfo typeFromField(const QSqlField& f)
{
    ColumnInfo c;
    c.name = f.name();
    const int len = f.length();
    switch (f.metaType().id()) {
    case QMetaType::Short: case QMetaType::UShort:
        c.type = FieldType::SmallInt; c.size = 2; break;
    case QMetaType::Char: case QMetaType::SChar:
        c.type = FieldType::TinyInt; c.size = 1; break;
    case QMetaType::UChar:
        c.type = FieldType::UnsignedTinyInt; c.size = 1; break;
    case QMetaType::Int: case QMetaType::UInt:
        c.type = FieldType::Integer; c.size = 4; break;
    case QMetaType::LongLong: case QMetaType::ULongLong:
        c.type = FieldType::BigInt; c.size = 8; break;
    case QMetaType::Double: case QMetaType::Float:
        if (f.typeID() == 246 || f.typeID() == 0) { // MariaDB DECIMAL
            c.type = FieldType::Decimal; c.size = len; c.scale = qMax(0, f.precision());
        } else if (f.typeID() == 4) {
            c.type = FieldType::Single; c.size = 4;
        } else {
            c.type = FieldType::Double; c.size = 8;
        }
        break;
    case QMetaType::QDateTime: case QMetaType::QDate: case QMetaType::QTime:
        c.type = FieldType::Date; c.size = 8; break;
    case QMetaType::QByteArray:
        c.type = FieldType::LongVarBinary; c.size = 0; break;
    default:
        if (f.typeID() == 252) { // TEXT/BLOB family
            c.type = FieldType::LongVarWChar; c.size = kLongTextSize;
        } else {
            // Rounds the byte length up to whole four-byte characters: 40 gives 10 and 41 gives
            // 11, while an unknown or zero length gives 0.
            c.type = FieldType::VarWChar; c.size = len > 0 ? (len + 3) / 4 : 0; // utf8mb4 bytes
        }
        break;
    }
    return c;
}

QtSqlCursor::QtSqlCursor(QSqlQuery query, const QString& sql)
    : Cursor(sql)
    , m_query(std::move(query))
{
}

void QtSqlCursor::fail(const QSqlQuery& query)
{
    const QSqlError error = query.lastError();
    // Stored before throwing so that lostConnection(), failureCode() and keepable() can still
    // report the failure after the caller catches it.
    m_lost = connectionLost(error);
    m_failureCode = error.nativeErrorCode();
    throw Error(Error::DriverError, driverErrorText(error, query.driver()));
}

QSqlQuery& QtSqlCursor::query()
{
    if (!m_query)
        throw Error(Error::DriverError, QStringLiteral("La connessione al database è chiusa."));
    return *m_query;
}

void QtSqlCursor::run(const QVariantList& values)
{
    QSqlQuery& q = query();
    // Clears the previous run's failure so that a rerun which succeeds is keepable again.
    m_lost = false;
    m_failureCode.clear();
    if (values.isEmpty()) {
        m_prepared = false; // the text run replaces a prepared form
        if (!q.exec(sql()))
            fail(q);
    } else {
        // Prepares only once; later runs with values just rebind and execute the same prepared
        // statement.
        if (!m_prepared) {
            if (!q.prepare(sql()))
                fail(q);
            m_prepared = true;
        }
        for (int i = 0; i < values.size(); ++i)
            q.bindValue(i, values[i]);
        if (!q.exec())
            fail(q);
    }
    // Taken after each successful run so that columnCount() and column() describe the latest
    // result.
    m_record = q.record();
}

bool QtSqlCursor::next()
{
    QSqlQuery& q = query();
    if (q.next())
        return true;
    // A false next() means either the end of the rows or a fetch error; only the second case, an
    // active query with a valid error, throws.
    if (q.isActive() && q.lastError().isValid())
        fail(q);
    return false;
}

QVariant QtSqlCursor::value(int column, int type, int scale) const
{
    return m_query ? fieldValue(m_query->value(column), type, scale) : QVariant();
}

ResultColumn QtSqlCursor::column(int index) const
{
    const QSqlField f = m_record.field(index);
    ResultColumn c;
    c.name = f.name();
    c.table = f.tableName();
    c.origin = f.name();
    c.tableIsAlias = true;
    c.described = typeFromField(f);
    return c;
}

int QtSqlCursor::rowsAffected() const { return m_query ? m_query->numRowsAffected() : 0; }

QVariant QtSqlCursor::lastInsertId() const { return m_query ? m_query->lastInsertId() : QVariant(); }

bool QtSqlCursor::keepable() const
{
    // Only a prepared statement that ran without failure on an open query, and that does not
    // change the catalogue, can be kept for reuse.
    return m_query && m_prepared && !m_lost && m_failureCode.isEmpty() && !changesCatalogue();
}

void QtSqlCursor::finish()
{
    if (m_query)
        m_query->finish();
}

void QtSqlCursor::release() { m_query.reset(); }

} // namespace platform::db
