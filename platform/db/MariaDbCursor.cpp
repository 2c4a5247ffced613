#include "platform/db/MariaDbCursor.h"

#include "platform/db/DriverError.h"
#include "platform/db/MariaDbValues.h"
#include "platform/db/QtSqlCursor.h"
#include "platform/db/Values.h"
#include "platform/errors/Error.h"

#include <QSqlDriver>
#include <QRegularExpression>
#include <QSqlField>
#include <cstring>
#include <errmsg.h>
#include <mysql.h>
#include <mysqld_error.h>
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

bool sameText(const char* a, unsigned aLength, const char* b, unsigned bLength)
{
    return aLength == bLength && (aLength == 0 || std::memcmp(a, b, aLength) == 0);
}

// Whether the columns a run sent (the handle's fields, as the client library
// read them with the run's result) carry the names the statement was prepared with.
bool sameNames(const MYSQL* mysql, MYSQL_STMT* stmt)
{
    const MYSQL_FIELD* sent = mysql->fields;
    const unsigned count = mysql_stmt_field_count(stmt);
    if (!sent || mysql->field_count != count)
        return true; // nothing sent to compare with; a changed count the library refuses itself
    MYSQL_RES* meta = mysql_stmt_result_metadata(stmt);
    if (!meta)
        return true;
    const MYSQL_FIELD* kept = mysql_fetch_fields(meta);
    bool same = true;
    for (unsigned i = 0; same && i < count; ++i) {
        same = sameText(sent[i].name, sent[i].name_length, kept[i].name, kept[i].name_length)
            && sameText(sent[i].org_name, sent[i].org_name_length, kept[i].org_name, kept[i].org_name_length)
            && sameText(sent[i].table, sent[i].table_length, kept[i].table, kept[i].table_length)
            && sameText(sent[i].org_table, sent[i].org_table_length, kept[i].org_table, kept[i].org_table_length);
    }
    mysql_free_result(meta);
    return same;
}

} // namespace

MariaDbCursor::MariaDbCursor(QSqlDatabase& db, const QString& sql)
    : Cursor(sql)
    , m_driver(db.driver())
{
}

MariaDbCursor::~MariaDbCursor() { release(); }

int MariaDbCursor::waitLimit() const
{
    if (!m_driver || !m_driver->isOpen())
        return 0;
    const QVariant h = m_driver->handle();
    MYSQL* mysql = h.isValid() ? *static_cast<MYSQL* const*>(h.constData()) : nullptr;
    if (!mysql)
        return 0;
    unsigned int read = 0;
    unsigned int write = 0;
    mysql_get_optionv(mysql, MYSQL_OPT_READ_TIMEOUT, &read);
    mysql_get_optionv(mysql, MYSQL_OPT_WRITE_TIMEOUT, &write);
    if (read == 0 || write == 0)
        return int(qMax(read, write));
    return int(qMin(read, write));
}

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
    if (code == ER_RECORD_FILE_FULL)
        throw serverDiskFull();
    // As Qt's QSqlError::text(): the server's message, then the driver's own words.
    QString text = message ? QString::fromUtf8(message) : QString();
    if (!text.isEmpty())
        text += u' ';
    text += QLatin1String(driverText);
    if (m_lost) {
        // The client library gives up on a server that stops answering after
        // its read or write time-out, and closes the connection.
        const int waited = waitLimit();
        m_timedOut = waited > 0 && m_running.isValid() && m_running.elapsed() >= qint64(waited) * 1000 - 100;
        if (m_timedOut)
            throw serverDidNotAnswer(waited, text);
    }
    throw Error(Error::DriverError, text);
}

void MariaDbCursor::run(const QVariantList& values)
{
    MYSQL* mysql = handle();
    m_lost = false;
    m_timedOut = false;
    m_structureChanged = false;
    m_failureCode.clear();
    freeResult();
    m_columns.clear();
    m_types.clear();
    m_rowsAffected = -1;
    m_insertId = 0;
    m_running.start();
    if (values.isEmpty())
        runText(mysql);
    else
        runPrepared(mysql, values);
    m_active = true;
    if (writesRows() && mysql_warning_count(mysql) > 0)
        refuseRounded(mysql);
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
    // stays pending on the connection the next statement needs; the first
    // that failed (the server runs none after it) fails the run.
    while (mysql_more_results(mysql)) {
        const int next = mysql_next_result(mysql);
        if (next > 0) {
            freeResult();
            fail(mysql_errno(mysql), mysql_error(mysql), "QMYSQL: Unable to execute query");
        }
        if (next < 0)
            break;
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

MariaDbCursor::Run MariaDbCursor::execute(const QVariantList& values)
{
    MYSQL_STMT* stmt = m_prepared->stmt;
    // A statement run before still holds the last run's values, which are
    // gone: a run without all of its values is refused here, as is one with
    // values to spare.
    const unsigned long placeholders = mysql_stmt_param_count(stmt);
    if (placeholders != static_cast<unsigned long>(values.size())) {
        m_failureCode = QString::number(CR_PARAMS_NOT_BOUND);
        m_active = false;
        throw parameterCountMismatch(qsizetype(placeholders), values.size());
    }
    Parameters parameters(values);
    if (placeholders > 0 && mysql_stmt_bind_param(stmt, parameters.binds()))
        fail(mysql_stmt_errno(stmt), mysql_stmt_error(stmt), "QMYSQL: Unable to bind value");
    m_sentNames.clear();
    if (mysql_stmt_execute(stmt) != 0) {
        const unsigned code = mysql_stmt_errno(stmt);
        // What the server could not prepare again itself: it did not run.
        if (code == ER_NEED_REPREPARE)
            return Run::NotRun;
        // The client library's own check of the column count: the server ran
        // it on the table as it is now, and its rows cannot be read as prepared.
        if (code == CR_NEW_STMT_METADATA)
            return Run::RanUnreadable;
        fail(code, mysql_stmt_error(stmt), "QMYSQL: Unable to execute statement");
    }
    // The client library keeps the names the prepare gave and takes only the
    // types from what the server sends with each run: the same number of
    // columns under other names (moved, renamed, a table made again) reads
    // under the names sent.
    if (mysql_stmt_field_count(stmt) == 0 || sameNames(m_prepared->mysql, stmt))
        return Run::Ran;
    const MYSQL_FIELD* sent = m_prepared->mysql->fields;
    for (unsigned i = 0; i < mysql_stmt_field_count(stmt); ++i)
        m_sentNames.append({QString::fromUtf8(sent[i].name, sent[i].name_length),
                            QString::fromUtf8(sent[i].table, sent[i].table_length)});
    return Run::RanUnderNewNames;
}

void MariaDbCursor::runPrepared(MYSQL* mysql, const QVariantList& values)
{
    // A write that returns rows is prepared at each run, on the table as it
    // is then: should another session change the table's columns meanwhile,
    // its rows could not be read, and it must not run twice.
    if (!m_prepared || m_prepared->mysql != mysql || (writesRows() && m_returnedRows))
        prepare(mysql);
    Run run = execute(values);
    if (run == Run::NotRun || (run != Run::Ran && onlyReads())) {
        // Nothing was read of the run, and it changed nothing: it runs once
        // more, prepared on the table as it is now.
        m_structureChanged = true;
        prepare(mysql);
        run = execute(values);
        if (run == Run::RanUnderNewNames)
            run = Run::RanUnreadable;
    }
    if (run == Run::NotRun || run == Run::RanUnreadable) {
        m_structureChanged = true;
        const unsigned code = mysql_stmt_errno(m_prepared->stmt);
        closeStatement(); // what the server sent goes with it
        fail(code ? code : CR_NEW_STMT_METADATA,
             run == Run::NotRun || onlyReads()
                 ? "La struttura della tabella è cambiata durante la lettura."
                 : "La struttura della tabella è cambiata mentre l'istruzione veniva eseguita: le righe che ha "
                   "restituito non si possono leggere e l'istruzione non è stata ripetuta.",
             "QMYSQL: Unable to execute statement");
    }
    if (run == Run::RanUnderNewNames)
        m_structureChanged = true;
    MYSQL_STMT* stmt = m_prepared->stmt;
    m_rowsAffected = static_cast<int>(mysql_stmt_affected_rows(stmt));
    m_insertId = mysql_stmt_insert_id(stmt);
    if (mysql_stmt_field_count(stmt) == 0)
        return;
    m_returnedRows = true;
    if (mysql_stmt_store_result(stmt) != 0)
        fail(mysql_stmt_errno(stmt), mysql_stmt_error(stmt), "QMYSQL: Unable to store statement results");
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
        if (i < unsigned(m_sentNames.size())) {
            ResultColumn& c = m_columns.last();
            c.name = c.origin = m_sentNames[int(i)].first;
            c.table = m_sentNames[int(i)].second;
        }
    }
    if (meta)
        mysql_free_result(meta);
    if (count > 0 && mysql_stmt_bind_result(stmt, binds.data()))
        fail(mysql_stmt_errno(stmt), mysql_stmt_error(stmt), "QMYSQL: Unable to bind outvalues");
}

void MariaDbCursor::refuseRounded(MYSQL* mysql)
{
    // The strict mode refuses what does not fit, but a decimal with more
    // places than its column is only rounded, with a note.
    static const char kWarnings[] = "SHOW WARNINGS";
    if (mysql_real_query(mysql, kWarnings, sizeof kWarnings - 1) != 0)
        fail(mysql_errno(mysql), mysql_error(mysql), "QMYSQL: Unable to execute query");
    MYSQL_RES* warnings = mysql_store_result(mysql);
    if (!warnings)
        return;
    QString column;
    bool rounded = false;
    while (MYSQL_ROW row = mysql_fetch_row(warnings)) {
        if (mysql_num_fields(warnings) < 3 || !row[1] || qstrcmp(row[1], "1265") != 0)
            continue;
        rounded = true;
        static const QRegularExpression named(QStringLiteral("column '([^']*)'"));
        column = named.match(QString::fromUtf8(row[2] ? row[2] : "")).captured(1);
        break;
    }
    mysql_free_result(warnings);
    if (!rounded)
        return;
    m_active = false;
    m_failureCode = QStringLiteral("1265");
    throw Error(Error::DriverError,
                QStringLiteral("Il valore del campo '%1' non si può salvare esattamente: il database lo arrotonderebbe "
                               "alle cifre della colonna. Il dato non è stato salvato.")
                    .arg(column));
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
