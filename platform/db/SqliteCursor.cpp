/*
 * Runs one SQL statement through SQLite's own API, on the handle under an open Qt connection. The
 * constructor prepares the text once. run binds values, steps once and may leave a first row
 * pending; next hands out that row and then steps further. value reads a column of the current row
 * and converts it to the field type the caller names. Failures go through fail, which turns busy,
 * locked and full codes into the file-in-use and disk-full errors and reports anything else with
 * SQLite's message. After release finalizes the statement, run and next throw.
 */
#include "platform/db/SqliteCursor.h"

#include "platform/db/DecimalNumber.h"
#include "platform/db/Field.h"
#include "platform/db/Values.h"
#include "platform/errors/Error.h"

#include <QDateTime>
#include <QSqlDriver>
#include <sqlite3.h>

namespace platform::db {

namespace {

inline bool digits(const unsigned char* s, int n, int& out)
{
    // The unsigned subtraction makes any byte below '0' wrap to a large value, so the single c > 9
    // test rejects every non-digit. out changes only on success.
    int v = 0;
    for (int i = 0; i < n; ++i) {
        const unsigned c = s[i] - '0';
        if (c > 9)
            return false;
        v = v * 10 + int(c);
    }
    out = v;
    return true;
}

// "yyyy-MM-dd[( |T)hh:mm[:ss[.zzz]]]" as stored; false for anything else.
bool isoDateTime(const unsigned char* s, int n, QDate& outDate, QTime& outTime)
{
    int y, mo, d, h = 0, mi = 0, sec = 0, ms = 0;
    // Fields sit at fixed positions: dashes at 4 and 7, a separator at 10, colons at 13 and 16.
    // Ten characters are a date alone at midnight; longer text needs a space or 'T', then hours
    // and minutes.
    if (n < 10 || s[4] != '-' || s[7] != '-' || !digits(s, 4, y) || !digits(s + 5, 2, mo) || !digits(s + 8, 2, d))
        return false;
    if (n > 10) {
        if ((s[10] != ' ' && s[10] != 'T') || n < 16 || s[13] != ':' || !digits(s + 11, 2, h)
            || !digits(s + 14, 2, mi))
            return false;
        int k = 16;
        if (n >= 19 && s[16] == ':') {
            if (!digits(s + 17, 2, sec))
                return false;
            k = 19;
            if (n > 20 && s[19] == '.') {
                int count = 0;
                // Fraction digits past the third are read but dropped, and fewer digits are scaled
                // up. So .5 gives 500 ms and .123456 gives 123.
                for (k = 20; k < n && s[k] >= '0' && s[k] <= '9'; ++k) {
                    if (count < 3) {
                        ms = ms * 10 + (s[k] - '0');
                        ++count;
                    }
                }
                for (; count < 3; ++count)
                    ms *= 10;
            }
        }
        // Anything left after the parsed fields, such as a zone suffix, makes the text not match.
        if (k != n)
            return false;
    }
    const QDate date(y, mo, d);
    const QTime time(h, mi, sec, ms);
    // QDate and QTime check the ranges, so a month of 13 or an hour of 25 is rejected rather than
    // wrapped.
    if (!date.isValid() || !time.isValid())
        return false;
    outDate = date;
    outTime = time;
    return true;
}

} // namespace

sqlite3* sqliteHandle(QSqlDatabase& db)
{
    const QVariant handle = db.isOpen() ? db.driver()->handle() : QVariant();
    // The handle's type name must be sqlite3*. A connection through another driver therefore
    // throws just like a closed one.
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        throw Error(Error::DriverError, QStringLiteral("La connessione al database è chiusa."));
    return *static_cast<sqlite3* const*>(handle.constData());
}

SqliteCursor::SqliteCursor(QSqlDatabase& db, const QString& sql)
    : Cursor(sql)
{
    m_db = sqliteHandle(db);
    const QByteArray text = sql.toUtf8();
    const char* tail = nullptr;
    // tail points just past the first statement. m_stmt stays null when the text holds no
    // statement.
    const int rc = sqlite3_prepare_v2(m_db, text.constData(), int(text.size()), &m_stmt, &tail);
    if (rc != SQLITE_OK)
        fail();
    if (!m_stmt) // only blanks or comments
        throw Error(Error::DriverError, QStringLiteral("Istruzione SQL vuota."));
    // As Qt's driver: a second statement in the text is refused, not ignored.
    if (tail && !QByteArray(tail).trimmed().isEmpty()) {
        // The first statement is finalized here because a constructor that throws never reaches
        // the destructor.
        release();
        throw Error(Error::DriverError, QStringLiteral("Unable to execute multiple statements at a time"));
    }
    m_columns = sqlite3_column_count(m_stmt);
}

SqliteCursor::~SqliteCursor() { release(); }

void SqliteCursor::release()
{
    if (m_stmt)
        sqlite3_finalize(m_stmt);
    m_stmt = nullptr;
}

void SqliteCursor::fail() const
{
    if (!m_db)
        throw Error(Error::DriverError, QStringLiteral("SQLite non disponibile"));
    const QString file = QString::fromUtf8(sqlite3_db_filename(m_db, "main"));
    // Masking with 0xff reduces an extended result code to its primary code, so every busy or
    // locked variant takes the file-in-use path.
    switch (sqlite3_errcode(m_db) & 0xff) {
    case SQLITE_BUSY: case SQLITE_LOCKED:
        throw sqliteFileInUse(file);
    case SQLITE_FULL:
        throw sqliteDiskFull(file);
    default:
        throw Error(Error::DriverError, QString::fromUtf8(sqlite3_errmsg(m_db)));
    }
}

Error sqliteFileInUse(const QString& file)
{
    return Error(kFileInUse, QStringLiteral("Il database '%1' è in uso da un'altra postazione, che lo tiene "
                                            "bloccato: riprovare tra qualche istante.")
                                 .arg(file));
}

Error sqliteDiskFull(const QString& file)
{
    return Error(kDiskFull, QStringLiteral("Il disco che contiene il database '%1' è pieno: i dati non sono stati "
                                           "salvati. Liberare spazio sul disco e riprovare.")
                                .arg(file));
}

void SqliteCursor::run(const QVariantList& values)
{
    if (!m_stmt)
        throw Error(Error::DriverError, QStringLiteral("La connessione al database è chiusa."));
    // Reset lets the same prepared statement run again with new values. The flags are cleared
    // before anything can throw, so a failed run leaves no row pending and next returns false.
    sqlite3_reset(m_stmt);
    m_rowPending = false;
    m_ran = false;
    // Values must match the placeholders one for one; too few or too many throw before anything is
    // bound.
    if (values.size() != sqlite3_bind_parameter_count(m_stmt))
        throw parameterCountMismatch(sqlite3_bind_parameter_count(m_stmt), values.size());
    // One slot per parameter keeps each bound text alive until the next run, which SQLITE_STATIC
    // requires.
    m_boundText.resize(values.size());
    for (int i = 0; i < values.size(); ++i)
        bind(i + 1, values[i]);
    // The first step runs a command, and fails a query here rather than at its first row.
    const int rc = sqlite3_step(m_stmt);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        fail();
    // When the first step yields a row, that row waits for the first call to next.
    m_rowPending = rc == SQLITE_ROW;
    m_ran = true;
}

void SqliteCursor::bind(int index, const QVariant& v)
{
    int rc;
    // Null or invalid variants bind NULL. Bool and integers of every width bind as 64-bit
    // integers, and floats as doubles. Byte arrays bind as blobs that SQLite copies. Every other
    // type binds as the UTF-8 of its string form.
    if (!v.isValid() || v.isNull()) {
        rc = sqlite3_bind_null(m_stmt, index);
    } else {
        switch (v.typeId()) {
        case QMetaType::Bool: case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong:
        case QMetaType::ULongLong: case QMetaType::Short: case QMetaType::UShort: case QMetaType::Char:
        case QMetaType::UChar: case QMetaType::SChar: case QMetaType::Long: case QMetaType::ULong:
            rc = sqlite3_bind_int64(m_stmt, index, v.toLongLong());
            break;
        case QMetaType::Double: case QMetaType::Float:
            rc = sqlite3_bind_double(m_stmt, index, v.toDouble());
            break;
        case QMetaType::QByteArray: {
            const QByteArray b = v.toByteArray();
            rc = sqlite3_bind_blob(m_stmt, index, b.constData(), int(b.size()), SQLITE_TRANSIENT);
            break;
        }
        default: {
            // Qt's UTF-8 encoder is much faster than SQLite's UTF-16 translation;
            // the text stays here until the next run, so SQLite need not copy it
            QByteArray& text = m_boundText[index - 1];
            text = v.typeId() == QMetaType::QString ? static_cast<const QString*>(v.constData())->toUtf8()
                                                    : v.toString().toUtf8();
            rc = sqlite3_bind_text(m_stmt, index, text.constData(), int(text.size()), SQLITE_STATIC);
            break;
        }
        }
    }
    if (rc != SQLITE_OK)
        fail();
}

ResultColumn SqliteCursor::column(int index) const
{
    ResultColumn c;
    // table and origin are the source table and column of a result column; they come out empty for
    // an expression column.
    c.name = QString::fromUtf8(sqlite3_column_name(m_stmt, index));
    c.table = QString::fromUtf8(sqlite3_column_table_name(m_stmt, index));
    c.origin = QString::fromUtf8(sqlite3_column_origin_name(m_stmt, index));
    return c;
}

bool SqliteCursor::next()
{
    if (!m_stmt)
        throw Error(Error::DriverError, QStringLiteral("La connessione al database è chiusa."));
    // The row that run already stepped onto is handed out without stepping again.
    if (m_rowPending) {
        m_rowPending = false;
        return true;
    }
    // A step after the last row would run the statement again.
    if (!m_ran || sqlite3_stmt_busy(m_stmt) == 0)
        return false;
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    fail();
}

// As Qt's driver reports them: the connection's counts at the time of asking.
int SqliteCursor::rowsAffected() const { return m_db ? sqlite3_changes(m_db) : 0; }

QVariant SqliteCursor::lastInsertId() const
{
    // The id is the connection's last insert, not only this statement's. A rowid of 0 is reported
    // as no id, an invalid QVariant.
    const sqlite3_int64 id = m_db && m_stmt ? sqlite3_last_insert_rowid(m_db) : 0;
    return id != 0 ? QVariant(qlonglong(id)) : QVariant();
}

QVariant SqliteCursor::value(int c, int type, int scale) const
{
    // Stored NULL is an invalid variant for every type. Otherwise the storage class picks the
    // branch and type picks the Qt form. Currency and decimal types become decimal text with scale
    // digits, and a negative scale counts as 0. A float read for a text column is written with 15
    // significant digits.
    const int stored = sqlite3_column_type(m_stmt, c);
    if (stored == SQLITE_NULL)
        return QVariant();
    switch (stored) {
    case SQLITE_INTEGER: {
        const sqlite3_int64 x = sqlite3_column_int64(m_stmt, c);
        switch (type) {
        case FieldType::Boolean:
            return QVariant(x != 0);
        case FieldType::SmallInt: case FieldType::Integer: case FieldType::TinyInt:
        case FieldType::UnsignedTinyInt:
            return QVariant(int(x));
        case FieldType::Single: case FieldType::Double:
            return QVariant(double(x));
        case FieldType::Currency: case FieldType::Decimal: case FieldType::Numeric:
            return DecimalNumber::fromInteger(x).text(qMax(scale, 0));
        case FieldType::VarWChar: case FieldType::LongVarWChar:
            return QString::number(x);
        default:
            return QVariant(qlonglong(x));
        }
    }
    case SQLITE_FLOAT: {
        const double d = sqlite3_column_double(m_stmt, c);
        switch (type) {
        case FieldType::Boolean:
            return QVariant(d != 0);
        case FieldType::Currency: case FieldType::Decimal: case FieldType::Numeric:
            return decimalText(d, scale);
        case FieldType::VarWChar: case FieldType::LongVarWChar:
            return QString::number(d, 'g', 15);
        default:
            return QVariant(d);
        }
    }
    case SQLITE_TEXT: {
        const unsigned char* s = sqlite3_column_text(m_stmt, c);
        const int n = sqlite3_column_bytes(m_stmt, c);
        // A Date column tries the ISO parse first. Text that does not match is returned as plain
        // text rather than failing.
        if (type == FieldType::Date) {
            QDate date;
            QTime time;
            if (isoDateTime(s, n, date, time))
                return m_dates.make(date, time);
        }
        QString text = exactUtf8(reinterpret_cast<const char*>(s), n);
        // For a Boolean column, text counts only when it reads true or false after trimming, in
        // any case; any other text comes back unchanged.
        if (type == FieldType::Boolean) {
            const QString t = text.trimmed().toLower();
            if (t == u"true" || t == u"false")
                return QVariant(t == u"true");
        }
        return text;
    }
    // The remaining storage class is a blob, copied into a QByteArray.
    default: {
        const void* b = sqlite3_column_blob(m_stmt, c);
        return QByteArray(static_cast<const char*>(b), sqlite3_column_bytes(m_stmt, c));
    }
    }
}

} // namespace platform::db
