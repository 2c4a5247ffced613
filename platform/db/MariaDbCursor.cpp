#include "platform/db/MariaDbCursor.h"

#include "platform/db/DriverError.h"
#include "platform/db/MariaDbValues.h"
#include "platform/db/QtSqlCursor.h"
#include "platform/db/Values.h"
#include "platform/errors/Error.h"

#include <QSqlDriver>
#include <QSqlField>
#include <mysql.h>
#include <vector>

namespace platform::db {

using namespace mariadb;

// A statement prepared on the server, with the buffers its rows are fetched to.
struct MariaDbCursor::Prepared {
    MYSQL* mysql = nullptr; // the handle it was prepared on
    MYSQL_STMT* stmt = nullptr;
    std::vector<ResultBuffer> buffers;
    std::vector<MYSQL_BIND> binds;

    Prepared() = default;
    Prepared(const Prepared&) = delete;
    Prepared& operator=(const Prepared&) = delete;
    ~Prepared()
    {
        if (stmt)
            mysql_stmt_close(stmt);
    }
};

namespace {

Error closedConnection() { return Error(Error::DriverError, QStringLiteral("La connessione al database è chiusa.")); }

// A result column as Qt's driver described it, so that its type reads the same.
ResultColumn describe(const MYSQL_FIELD& f, int qtType)
{
    QSqlField field(QString::fromUtf8(f.name, f.name_length), QMetaType(qtType),
                    QString::fromUtf8(f.table, f.table_length));
    field.setLength(static_cast<int>(f.length)); // a LONGTEXT's 2^32 - 1 is -1, as Qt has it
    field.setPrecision(static_cast<int>(f.decimals));
    field.setSqlType(static_cast<int>(f.type));
    ResultColumn c;
    c.name = field.name();
    c.table = field.tableName();
    c.origin = c.name;
    c.tableIsAlias = true;
    c.described = typeFromField(field);
    return c;
}

} // namespace

MariaDbCursor::MariaDbCursor(QSqlDatabase& db, const QString& sql)
    : Cursor(sql)
    , m_driver(db.driver())
{
}

MariaDbCursor::~MariaDbCursor() { release(); }

MYSQL* MariaDbCursor::handle() const
{
    if (!m_driver || !m_driver->isOpen())
        throw closedConnection();
    const QVariant h = m_driver->handle();
    if (!h.isValid() || (qstrcmp(h.typeName(), "MYSQL*") != 0 && qstrcmp(h.typeName(), "st_mysql*") != 0))
        throw closedConnection();
    MYSQL* mysql = *static_cast<MYSQL* const*>(h.constData());
    if (!mysql)
        throw closedConnection();
    return mysql;
}

void MariaDbCursor::fail(unsigned code, const char* message, const char* driverText)
{
    m_failureCode = QString::number(code);
    m_lost = connectionLostCode(m_failureCode);
    m_active = false;
    // As Qt's QSqlError::text(): the server's message, then the driver's own words.
    QString text = message ? QString::fromUtf8(message) : QString();
    if (!text.isEmpty())
        text += u' ';
    text += QLatin1String(driverText);
    throw Error(Error::DriverError, text);
}

void MariaDbCursor::run(const QVariantList& values)
{
    MYSQL* mysql = handle();
    m_lost = false;
    m_failureCode.clear();
    freeResult();
    m_columns.clear();
    m_types.clear();
    m_rowsAffected = -1;
    m_insertId = 0;
    if (values.isEmpty())
        runText(mysql);
    else
        runPrepared(mysql, values);
    m_active = true;
}

void MariaDbCursor::runText(MYSQL* mysql)
{
    closeStatement(); // the text run replaces a prepared form
    const QByteArray text = sql().toUtf8();
    if (mysql_real_query(mysql, text.constData(), static_cast<unsigned long>(text.size())) != 0)
        fail(mysql_errno(mysql), mysql_error(mysql), "QMYSQL: Unable to execute query");
    m_result = mysql_store_result(mysql);
    if (!m_result && mysql_field_count(mysql) > 0)
        fail(mysql_errno(mysql), mysql_error(mysql), "QMYSQL: Unable to store result");
    m_rowsAffected = static_cast<int>(mysql_affected_rows(mysql));
    m_insertId = mysql_insert_id(mysql);
    // The results of any further statement in the text: read, so that nothing
    // stays pending on the connection the next statement needs.
    while (mysql_more_results(mysql) && mysql_next_result(mysql) == 0) {
        if (MYSQL_RES* more = mysql_store_result(mysql))
            mysql_free_result(more);
    }
    if (!m_result)
        return;
    const unsigned count = mysql_num_fields(m_result);
    const MYSQL_FIELD* fields = mysql_fetch_fields(m_result);
    for (unsigned i = 0; i < count; ++i) {
        m_types.append(qtType(fields[i]));
        m_columns.append(describe(fields[i], m_types.last()));
    }
}

void MariaDbCursor::prepare(MYSQL* mysql)
{
    closeStatement();
    auto prepared = std::make_unique<Prepared>();
    prepared->mysql = mysql;
    prepared->stmt = mysql_stmt_init(mysql);
    if (!prepared->stmt)
        fail(mysql_errno(mysql), mysql_error(mysql), "QMYSQL: Unable to prepare statement");
    // A stored result knows its longest value per column: one buffer fits them all.
    const my_bool updateMaxLength = 1;
    mysql_stmt_attr_set(prepared->stmt, STMT_ATTR_UPDATE_MAX_LENGTH, &updateMaxLength);
    const QByteArray text = sql().toUtf8();
    if (mysql_stmt_prepare(prepared->stmt, text.constData(), static_cast<unsigned long>(text.size())) != 0)
        fail(mysql_stmt_errno(prepared->stmt), mysql_stmt_error(prepared->stmt), "QMYSQL: Unable to prepare statement");
    m_prepared = std::move(prepared);
}

void MariaDbCursor::runPrepared(MYSQL* mysql, const QVariantList& values)
{
    if (!m_prepared || m_prepared->mysql != mysql)
        prepare(mysql);
    MYSQL_STMT* stmt = m_prepared->stmt;
    Parameters parameters(values);
    // As Qt's driver: values bound only when they match the placeholders; the
    // server refuses a statement left without its values.
    if (mysql_stmt_param_count(stmt) == static_cast<unsigned long>(values.size())
        && mysql_stmt_bind_param(stmt, parameters.binds()))
        fail(mysql_stmt_errno(stmt), mysql_stmt_error(stmt), "QMYSQL: Unable to bind value");
    if (mysql_stmt_execute(stmt) != 0)
        fail(mysql_stmt_errno(stmt), mysql_stmt_error(stmt), "QMYSQL: Unable to execute statement");
    m_rowsAffected = static_cast<int>(mysql_stmt_affected_rows(stmt));
    m_insertId = mysql_stmt_insert_id(stmt);
    if (mysql_stmt_field_count(stmt) == 0)
        return;
    if (mysql_stmt_store_result(stmt) != 0)
        fail(mysql_stmt_errno(stmt), mysql_stmt_error(stmt), "QMYSQL: Unable to store statement results");
    // Read after every run: a table changed since the prepare changes its columns.
    MYSQL_RES* meta = mysql_stmt_result_metadata(stmt);
    const unsigned count = meta ? mysql_num_fields(meta) : 0;
    const MYSQL_FIELD* fields = meta ? mysql_fetch_fields(meta) : nullptr;
    std::vector<ResultBuffer>& buffers = m_prepared->buffers;
    std::vector<MYSQL_BIND>& binds = m_prepared->binds;
    buffers.assign(count, ResultBuffer());
    binds.assign(count, MYSQL_BIND());
    for (unsigned i = 0; i < count; ++i) {
        bindResult(buffers[i], binds[i], fields[i]);
        m_types.append(buffers[i].qtType);
        m_columns.append(describe(fields[i], buffers[i].qtType));
    }
    if (meta)
        mysql_free_result(meta);
    if (count > 0 && mysql_stmt_bind_result(stmt, binds.data()))
        fail(mysql_stmt_errno(stmt), mysql_stmt_error(stmt), "QMYSQL: Unable to bind outvalues");
}

bool MariaDbCursor::next()
{
    if (!m_driver)
        throw closedConnection();
    if (m_result) {
        m_row = mysql_fetch_row(m_result);
        m_lengths = m_row ? mysql_fetch_lengths(m_result) : nullptr;
        return m_row != nullptr;
    }
    if (!m_active || !m_prepared || m_columns.isEmpty())
        return false;
    MYSQL_STMT* stmt = m_prepared->stmt;
    const int rc = mysql_stmt_fetch(stmt);
    if (rc == MYSQL_NO_DATA)
        return false;
    if (rc != 0 && rc != MYSQL_DATA_TRUNCATED)
        fail(mysql_stmt_errno(stmt), mysql_stmt_error(stmt), "QMYSQL: Unable to fetch data");
    // A value longer than the stored result said: fetched again into a buffer that fits.
    bool grown = false;
    for (size_t i = 0; i < m_prepared->buffers.size(); ++i) {
        ResultBuffer& buffer = m_prepared->buffers[i];
        MYSQL_BIND& bind = m_prepared->binds[i];
        if (buffer.isNull || !growForTruncated(buffer, bind))
            continue;
        grown = true;
        if (mysql_stmt_fetch_column(stmt, &bind, unsigned(i), 0) != 0)
            fail(mysql_stmt_errno(stmt), mysql_stmt_error(stmt), "QMYSQL: Unable to fetch data");
    }
    if (grown && mysql_stmt_bind_result(stmt, m_prepared->binds.data()))
        fail(mysql_stmt_errno(stmt), mysql_stmt_error(stmt), "QMYSQL: Unable to bind outvalues");
    return true;
}

QVariant MariaDbCursor::value(int column, int type, int scale) const
{
    if (column < 0 || column >= m_types.size())
        return QVariant();
    if (m_result) {
        if (!m_row || !m_row[column])
            return QVariant();
        return fieldValue(fromText(m_types[column], m_row[column], m_lengths[column]), type, scale);
    }
    if (!m_prepared || size_t(column) >= m_prepared->buffers.size())
        return QVariant();
    const ResultBuffer& buffer = m_prepared->buffers[size_t(column)];
    return buffer.isNull ? QVariant() : fieldValue(fromBuffer(buffer), type, scale);
}

ResultColumn MariaDbCursor::column(int index) const { return m_columns.value(index); }

QVariant MariaDbCursor::lastInsertId() const
{
    return m_active && m_insertId != 0 ? QVariant(qulonglong(m_insertId)) : QVariant();
}

bool MariaDbCursor::keepable() const
{
    return m_driver && m_prepared && !m_lost && m_failureCode.isEmpty() && !changesCatalogue();
}

void MariaDbCursor::freeResult()
{
    if (m_result)
        mysql_free_result(m_result);
    m_result = nullptr;
    m_row = nullptr;
    m_lengths = nullptr;
    if (m_prepared)
        mysql_stmt_free_result(m_prepared->stmt);
}

void MariaDbCursor::finish()
{
    freeResult();
    m_active = false;
}

void MariaDbCursor::closeStatement() { m_prepared.reset(); }

void MariaDbCursor::release()
{
    freeResult();
    closeStatement();
    m_driver = nullptr;
    m_active = false;
}

} // namespace platform::db
