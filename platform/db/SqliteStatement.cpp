/*
 * Runs one SQL statement straight on the sqlite3 handle behind a Qt QSQLITE connection. The
 * constructor prepares the text and binds the values in order. step() then advances row by row,
 * and value() turns a column of the current row into the QVariant a FieldType expects: it parses
 * stored date text and keeps decimal amounts as text with their scale. The destructor finalizes
 * the statement, or the constructor does it itself when it throws. Failures surface as
 * platform::Error with SQLite's message.
 */
#include "platform/db/SqliteStatement.h"

#include "platform/db/Field.h"
#include "platform/errors/Error.h"

#include <QDateTime>
#include <QSqlDriver>
#include <sqlite3.h>

namespace platform::db {

namespace {

// Takes SQLite's message for the last failure on the connection, or fixed text when there is no
// handle.
[[noreturn]] void fail(sqlite3* db)
{
    throw Error(Error::DriverError, QString::fromUtf8(db ? sqlite3_errmsg(db) : "SQLite non disponibile"));
}

// Parses exactly n ASCII digits. The unsigned subtraction turns bytes below '0' into large values,
// so one test rejects both sides: "0a" fails, "07" gives 7.
inline bool digits(const unsigned char* s, int n, int& out)
{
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
bool isoDateTime(const unsigned char* s, int n, QDateTime& out)
{
    // Time parts default to zero, so a bare date gives midnight.
    int y, mo, d, h = 0, mi = 0, sec = 0, ms = 0;
    // Fixed positions: "2024-03-05" needs dashes at 4 and 7 with digits between them.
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
            // Digits past the third are read but dropped, and fewer are padded: ".5" gives 500 ms,
            // ".12345" gives 123 ms.
            if (n > 20 && s[19] == '.') {
                int count = 0;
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
        // Anything left over, such as a trailing "Z", means the text is not a date.
        if (k != n)
            return false;
    }
    // QDate and QTime reject out-of-range values such as February 30 or hour 25.
    const QDate date(y, mo, d);
    const QTime time(h, mi, sec, ms);
    if (!date.isValid() || !time.isValid())
        return false;
    out = QDateTime(date, time);
    return true;
}

// Fixed notation with scale decimals, a non-positive scale giving none: 2.5 with scale 4 is
// "2.5000".
QString decimalText(double d, int scale) { return QString::number(d, 'f', scale > 0 ? scale : 0); }

} // namespace

SqliteStatement::SqliteStatement(QSqlDatabase& db, const QString& sql, const QVariantList& values)
{
    // Only an open connection's driver handle is used, and only when its type is sqlite3*, as the
    // QSQLITE driver reports it.
    const QVariant handle = db.isOpen() ? db.driver()->handle() : QVariant();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        throw Error(Error::DriverError, QStringLiteral("La connessione al database è chiusa."));
    m_db = *static_cast<sqlite3* const*>(handle.constData());
    const QByteArray text = sql.toUtf8();
    // The byte length is passed, so the text needs no terminator; only the first statement in sql
    // is compiled, and text that leaves m_stmt null is refused too.
    if (sqlite3_prepare_v2(m_db, text.constData(), int(text.size()), &m_stmt, nullptr) != SQLITE_OK || !m_stmt) {
        if (m_stmt)
            sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
        fail(m_db);
    }
    m_columns = sqlite3_column_count(m_stmt);
    // SQLite numbers parameters from 1; a count mismatch is refused before any binding.
    if (values.size() != sqlite3_bind_parameter_count(m_stmt)) {
        const QString why = QStringLiteral("L'istruzione ha %1 parametri, ma sono stati passati %2 valori.")
                                .arg(sqlite3_bind_parameter_count(m_stmt))
                                .arg(values.size());
        // A throwing constructor runs no destructor, so each failure path finalizes the statement
        // itself.
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
        throw Error(Error::DriverError, why);
    }
    for (int i = 0; i < values.size(); ++i) {
        const QVariant& v = values[i];
        int rc;
        // Invalid and null variants both bind Null.
        if (!v.isValid() || v.isNull()) {
            rc = sqlite3_bind_null(m_stmt, i + 1);
        } else {
            switch (v.typeId()) {
            case QMetaType::Bool: case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong:
            case QMetaType::ULongLong: case QMetaType::Short: case QMetaType::UShort: case QMetaType::Char:
            case QMetaType::UChar: case QMetaType::SChar: case QMetaType::Long: case QMetaType::ULong:
                rc = sqlite3_bind_int64(m_stmt, i + 1, v.toLongLong());
                break;
            case QMetaType::Double: case QMetaType::Float:
                rc = sqlite3_bind_double(m_stmt, i + 1, v.toDouble());
                break;
            case QMetaType::QByteArray: {
                const QByteArray b = v.toByteArray();
                // SQLITE_TRANSIENT makes SQLite copy the bytes, since b and s are gone before the
                // statement steps.
                rc = sqlite3_bind_blob(m_stmt, i + 1, b.constData(), int(b.size()), SQLITE_TRANSIENT);
                break;
            }
            default: {
                const QString s = v.toString();
                // Any other type is bound as its UTF-16 text; the length is in bytes, two per
                // QChar.
                rc = sqlite3_bind_text16(m_stmt, i + 1, s.utf16(), int(s.size() * 2), SQLITE_TRANSIENT);
                break;
            }
            }
        }
        if (rc != SQLITE_OK) {
            sqlite3_finalize(m_stmt);
            m_stmt = nullptr;
            fail(m_db);
        }
    }
}

SqliteStatement::~SqliteStatement()
{
    if (m_stmt)
        sqlite3_finalize(m_stmt);
}

QString SqliteStatement::name(int column) const { return QString::fromUtf8(sqlite3_column_name(m_stmt, column)); }

QString SqliteStatement::declaredType(int column) const
{
    return QString::fromUtf8(sqlite3_column_decltype(m_stmt, column));
}

// Null for an expression column, as in origin(), which reads as an empty string.
QString SqliteStatement::table(int column) const
{
    return QString::fromUtf8(sqlite3_column_table_name(m_stmt, column));
}

QString SqliteStatement::origin(int column) const
{
    return QString::fromUtf8(sqlite3_column_origin_name(m_stmt, column));
}

// True with a row ready, false when the statement has run to its end; busy, constraint and other
// failures throw.
bool SqliteStatement::step()
{
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    fail(m_db);
}

QVariant SqliteStatement::value(int c, int type, int scale) const
{
    // The type SQLite holds in this row decides the branch, while type only shapes the conversion,
    // so one column may yield different kinds from row to row.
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
        // Amounts come back as text with the scale's zeros: 12 with scale 4 is "12.0000".
        case FieldType::Currency: case FieldType::Decimal: case FieldType::Numeric: {
            QString s = QString::number(x);
            if (scale > 0)
                s += u'.' + QString(scale, u'0');
            return s;
        }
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
            // Text columns get at most 15 significant digits, what a double keeps reliably.
            return QString::number(d, 'g', 15);
        default:
            return QVariant(d);
        }
    }
    case SQLITE_TEXT: {
        // The text is read before its byte count, so the count is that of the UTF-8 form.
        const unsigned char* s = sqlite3_column_text(m_stmt, c);
        const int n = sqlite3_column_bytes(m_stmt, c);
        // Date text that does not parse falls through and comes back as plain text.
        if (type == FieldType::Date) {
            QDateTime dt;
            if (isoDateTime(s, n, dt))
                return dt;
        }
        QString text = QString::fromUtf8(reinterpret_cast<const char*>(s), n);
        // "True" or " FALSE " become bools; other text in a Boolean column stays text.
        if (type == FieldType::Boolean) {
            const QString t = text.trimmed().toLower();
            if (t == u"true" || t == u"false")
                return QVariant(t == u"true");
        }
        return text;
    }
    // Only blobs are left here, and their bytes are copied into the QByteArray.
    default: {
        const void* b = sqlite3_column_blob(m_stmt, c);
        return QByteArray(static_cast<const char*>(b), sqlite3_column_bytes(m_stmt, c));
    }
    }
}

} // namespace platform::db
