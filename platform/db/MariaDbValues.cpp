/*
 * Converts values between Qt and the MariaDB client library in both directions. On the read side,
 * qtType picks a Qt type id for each column, and fromText decodes a text-protocol value from it.
 * For prepared statements, bindResult points a MYSQL_BIND at a ResultBuffer before the fetch,
 * growForTruncated enlarges the byte buffer when a fetched value was longer, and fromBuffer turns
 * the filled buffer into a QVariant. Decimal columns carry the Double id, but both readers return
 * them as the server's decimal text. On the write side, Parameters builds one MYSQL_BIND per
 * value, each pointing into storage that Parameters itself owns.
 */
#include "platform/db/MariaDbValues.h"

#include "platform/db/Values.h"

#include <QDateTime>
#include <charconv>

namespace platform::db::mariadb {

namespace {

// A column whose charsetnr equals this number is read as bytes; any other character set, including
// a binary collation of a text set, is read as text.
constexpr unsigned kBinaryCharset = 63;

// std::from_chars leaves out untouched when the text is not a number or is out of range, so "abc"
// or an overflowing value gives 0, while "12x" stops at the x and gives 12.
template<typename T>
T parsed(const char* data, unsigned long length)
{
    T out = 0;
    std::from_chars(data, data + length, out);
    return out;
}

// Unsigned subtraction wraps any character below '0' to a large value, so the single c > 9 test
// rejects both sides. For example, "2024" gives 2024 and "20-4" gives false. out is written only
// on success, and the caller must guarantee that n characters are readable.
bool digits(const char* s, int n, int& out)
{
    int v = 0;
    for (int i = 0; i < n; ++i) {
        const unsigned c = unsigned(s[i] - '0');
        if (c > 9)
            return false;
        v = v * 10 + int(c);
    }
    out = v;
    return true;
}

// "yyyy-MM-dd": a date the server wrote (zero dates are not valid dates).
QDate dateText(const char* s, unsigned long n)
{
    int y = 0, m = 0, d = 0;
    // The length check covers offsets 0 to 9, and the separators at offsets 4 and 7 are not
    // checked. For example, "2024-03-15" gives 2024, 3, 15, while a month or day of 0 makes QDate
    // invalid, so a zero date comes back as an invalid date.
    if (n < 10 || !digits(s, 4, y) || !digits(s + 5, 2, m) || !digits(s + 8, 2, d))
        return QDate();
    return QDate(y, m, d);
}

// "yyyy-MM-dd hh:mm:ss[.ffffff]", to the millisecond.
QDateTime dateTimeText(const char* s, unsigned long n)
{
    const QDate date = dateText(s, n);
    int h = 0, mi = 0, sec = 0, ms = 0;
    // When the text is shorter than 19 characters or its time digits are unreadable, the date is
    // kept with a null QTime.
    if (n < 19 || !digits(s + 11, 2, h) || !digits(s + 14, 2, mi) || !digits(s + 17, 2, sec))
        return QDateTime(date, QTime());
    // Up to three fraction digits are read and then padded to milliseconds. For example, ".5"
    // gives 5, scaled to 500, and ".123456" stops at 123. n > 20 requires at least one digit after
    // the dot.
    if (n > 20 && s[19] == '.') {
        int places = 0;
        for (unsigned long i = 20; i < n && places < 3; ++i, ++places)
            ms = ms * 10 + (s[i] - '0');
        for (; places < 3; ++places)
            ms *= 10;
    }
    return QDateTime(date, QTime(h, mi, sec, ms));
}

QDate dateOf(const MYSQL_TIME& t) { return QDate(int(t.year), int(t.month), int(t.day)); }

// MYSQL_TIME holds microseconds in second_part, so 250000 becomes 250 ms.
QTime timeOf(const MYSQL_TIME& t)
{
    return QTime(int(t.hour), int(t.minute), int(t.second), int(t.second_part / 1000));
}

// These are the types that bindResult fetches through the single 64-bit integer buffer.
bool isInteger(int qtType)
{
    switch (qtType) {
    case QMetaType::Char: case QMetaType::UChar: case QMetaType::Short: case QMetaType::UShort:
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
        return true;
    default:
        return false;
    }
}

// Zeroing first means an invalid date or time leaves its fields at 0, as for a time-only
// parameter.
void setTime(MYSQL_TIME& t, const QDate& date, const QTime& time, enum_mysql_timestamp_type kind)
{
    t = MYSQL_TIME{};
    if (date.isValid()) {
        t.year = unsigned(date.year());
        t.month = unsigned(date.month());
        t.day = unsigned(date.day());
    }
    if (time.isValid()) {
        t.hour = unsigned(time.hour());
        t.minute = unsigned(time.minute());
        t.second = unsigned(time.second());
        t.second_part = static_cast<unsigned long>(time.msec()) * 1000;
    }
    t.time_type = kind;
}

} // namespace

// YEAR maps to Int whatever its sign flag. Every decimal and floating type maps to Double, but its
// value is delivered as text.
int qtType(const MYSQL_FIELD& field)
{
    const bool isUnsigned = field.flags & UNSIGNED_FLAG;
    switch (field.type) {
    case MYSQL_TYPE_TINY:
        return isUnsigned ? QMetaType::UChar : QMetaType::Char;
    case MYSQL_TYPE_SHORT:
        return isUnsigned ? QMetaType::UShort : QMetaType::Short;
    case MYSQL_TYPE_LONG: case MYSQL_TYPE_INT24:
        return isUnsigned ? QMetaType::UInt : QMetaType::Int;
    case MYSQL_TYPE_YEAR:
        return QMetaType::Int;
    case MYSQL_TYPE_LONGLONG:
        return isUnsigned ? QMetaType::ULongLong : QMetaType::LongLong;
    case MYSQL_TYPE_FLOAT: case MYSQL_TYPE_DOUBLE: case MYSQL_TYPE_DECIMAL: case MYSQL_TYPE_NEWDECIMAL:
        return QMetaType::Double;
    case MYSQL_TYPE_DATE:
        return QMetaType::QDate;
    case MYSQL_TYPE_DATETIME: case MYSQL_TYPE_TIMESTAMP:
        return QMetaType::QDateTime;
    case MYSQL_TYPE_STRING: case MYSQL_TYPE_VAR_STRING: case MYSQL_TYPE_VARCHAR: case MYSQL_TYPE_BLOB:
    case MYSQL_TYPE_TINY_BLOB: case MYSQL_TYPE_MEDIUM_BLOB: case MYSQL_TYPE_LONG_BLOB: case MYSQL_TYPE_GEOMETRY:
    case MYSQL_TYPE_JSON:
        return field.charsetnr == kBinaryCharset ? QMetaType::QByteArray : QMetaType::QString;
    default: // TIME (beyond a day's hours), BIT, ENUM, SET, NULL: as text
        return QMetaType::QString;
    }
}

// Each integer is parsed into the widest type of its sign group, so a TINYINT becomes an int
// QVariant, not a char.
QVariant fromText(int type, const char* data, unsigned long length)
{
    switch (type) {
    case QMetaType::Char: case QMetaType::Short: case QMetaType::Int:
        return QVariant(parsed<int>(data, length));
    case QMetaType::UChar: case QMetaType::UShort: case QMetaType::UInt:
        return QVariant(parsed<uint>(data, length));
    case QMetaType::LongLong:
        return QVariant(parsed<qlonglong>(data, length));
    case QMetaType::ULongLong:
        return QVariant(parsed<qulonglong>(data, length));
    case QMetaType::Double: // exact: the decimal text as the server wrote it
        return QVariant(QString::fromLatin1(data, qsizetype(length)));
    case QMetaType::QDate:
        return QVariant(dateText(data, length));
    case QMetaType::QDateTime:
        return QVariant(dateTimeText(data, length));
    case QMetaType::QByteArray:
        return QVariant(QByteArray(data, qsizetype(length)));
    default:
        return QVariant(exactUtf8(data, qsizetype(length)));
    }
}

// Integers of any width are fetched as a 64-bit LONGLONG with the column's sign, for the library
// to widen. Dates are fetched into MYSQL_TIME under the field's own type. Everything else is
// fetched as text or blob into buffer.bytes.
void bindResult(ResultBuffer& buffer, MYSQL_BIND& bind, const MYSQL_FIELD& field)
{
    buffer.qtType = qtType(field);
    bind = MYSQL_BIND{};
    bind.length = &buffer.length;
    bind.is_null = &buffer.isNull;
    bind.error = &buffer.error;
    if (isInteger(buffer.qtType)) {
        bind.buffer_type = MYSQL_TYPE_LONGLONG;
        bind.buffer = &buffer.integer;
        bind.buffer_length = sizeof buffer.integer;
        bind.is_unsigned = (field.flags & UNSIGNED_FLAG) ? 1 : 0;
    } else if (buffer.qtType == QMetaType::QDate || buffer.qtType == QMetaType::QDateTime) {
        bind.buffer_type = field.type;
        bind.buffer = &buffer.time;
        bind.buffer_length = sizeof buffer.time;
    } else {
        // numbers and times as the server's text; bytes and text as they are
        bind.buffer_type = buffer.qtType == QMetaType::QByteArray ? MYSQL_TYPE_BLOB : MYSQL_TYPE_STRING;
        // The buffer is sized from the stored result's longest value, but never below 63 bytes,
        // plus one byte. For example, max_length 200 gives 201 bytes, and max_length 0 gives 64.
        buffer.bytes.resize(qsizetype(qMax<unsigned long>(field.max_length, 63) + 1));
        bind.buffer = buffer.bytes.data();
        bind.buffer_length = static_cast<unsigned long>(buffer.bytes.size());
    }
}

// This only acts where the bind points at buffer.bytes, so integer and date binds always return
// false. After the fetch, buffer.length holds the value's full length, so a 100-byte value in a
// 64-byte buffer grows the buffer to 101. A length equal to buffer_length counts as a fit.
bool growForTruncated(ResultBuffer& buffer, MYSQL_BIND& bind)
{
    if (bind.buffer != buffer.bytes.constData() || buffer.length <= bind.buffer_length)
        return false;
    buffer.bytes.resize(qsizetype(buffer.length) + 1);
    bind.buffer = buffer.bytes.data();
    bind.buffer_length = static_cast<unsigned long>(buffer.bytes.size());
    return true;
}

// The 64-bit integer is narrowed back to the column's type. Char gives an int, as fromText does,
// but Short and UShort keep their own QVariant types.
QVariant fromBuffer(const ResultBuffer& b)
{
    switch (b.qtType) {
    case QMetaType::Char: case QMetaType::Int:
        return QVariant(int(b.integer));
    case QMetaType::UChar: case QMetaType::UInt:
        return QVariant(uint(b.integer));
    case QMetaType::Short: // as Qt's driver gives a prepared statement's SMALLINT
        return QVariant::fromValue(short(b.integer));
    case QMetaType::UShort:
        return QVariant::fromValue(ushort(b.integer));
    case QMetaType::LongLong:
        return QVariant(qlonglong(b.integer));
    case QMetaType::ULongLong:
        return QVariant(qulonglong(b.integer));
    case QMetaType::QDate:
        return QVariant(dateOf(b.time));
    case QMetaType::QDateTime:
        return QVariant(QDateTime(dateOf(b.time), timeOf(b.time)));
    case QMetaType::Double:
        return QVariant(QString::fromLatin1(b.bytes.constData(), qsizetype(b.length)));
    case QMetaType::QByteArray:
        return QVariant(QByteArray(b.bytes.constData(), qsizetype(b.length)));
    default:
        return QVariant(exactUtf8(b.bytes.constData(), qsizetype(b.length)));
    }
}

// Both vectors are sized once here and never resized afterwards, so every bind's buffer and length
// pointers into m_values stay valid for this object's life.
Parameters::Parameters(const QVariantList& values)
    : m_values(size_t(values.size()))
    , m_binds(size_t(values.size()))
{
    for (qsizetype i = 0; i < values.size(); ++i) {
        const QVariant& v = values[i];
        Value& value = m_values[size_t(i)];
        MYSQL_BIND& bind = m_binds[size_t(i)];
        bind.length = &value.length;
        // An invalid or null QVariant is bound as SQL NULL with no buffer.
        if (!v.isValid() || v.isNull()) {
            bind.buffer_type = MYSQL_TYPE_NULL;
            continue;
        }
        switch (v.typeId()) {
        case QMetaType::Bool:
            value.flag = v.toBool() ? 1 : 0;
            bind.buffer_type = MYSQL_TYPE_TINY;
            bind.buffer = &value.flag;
            break;
        // Every integer up to 32 bits, signed or not, is sent as a signed 32-bit LONG. This holds
        // because each value fits.
        case QMetaType::Int: case QMetaType::Short: case QMetaType::Char: case QMetaType::SChar:
        case QMetaType::UShort: case QMetaType::UChar:
            value.int32 = v.toInt();
            bind.buffer_type = MYSQL_TYPE_LONG;
            bind.buffer = &value.int32;
            break;
        // The bits are stored in a qint32 and flagged unsigned, so 4294967295 is stored as -1 but
        // the server reads 4294967295.
        case QMetaType::UInt:
            value.int32 = qint32(v.toUInt());
            bind.buffer_type = MYSQL_TYPE_LONG;
            bind.buffer = &value.int32;
            bind.is_unsigned = 1;
            break;
        case QMetaType::LongLong: case QMetaType::Long:
            value.integer = v.toLongLong();
            bind.buffer_type = MYSQL_TYPE_LONGLONG;
            bind.buffer = &value.integer;
            break;
        // Similarly, values above the signed 64-bit range are carried bit for bit and read back as
        // unsigned through is_unsigned.
        case QMetaType::ULongLong: case QMetaType::ULong:
            value.integer = qlonglong(v.toULongLong());
            bind.buffer_type = MYSQL_TYPE_LONGLONG;
            bind.buffer = &value.integer;
            bind.is_unsigned = 1;
            break;
        case QMetaType::Double: case QMetaType::Float:
            value.real = v.toDouble();
            bind.buffer_type = MYSQL_TYPE_DOUBLE;
            bind.buffer = &value.real;
            break;
        case QMetaType::QDate:
            setTime(value.time, v.toDate(), QTime(), MYSQL_TIMESTAMP_DATE);
            bind.buffer_type = MYSQL_TYPE_DATE;
            bind.buffer = &value.time;
            break;
        case QMetaType::QTime:
            setTime(value.time, QDate(), v.toTime(), MYSQL_TIMESTAMP_TIME);
            bind.buffer_type = MYSQL_TYPE_TIME;
            bind.buffer = &value.time;
            break;
        case QMetaType::QDateTime: {
            const QDateTime dt = v.toDateTime();
            setTime(value.time, dt.date(), dt.time(), MYSQL_TIMESTAMP_DATETIME);
            bind.buffer_type = MYSQL_TYPE_DATETIME;
            bind.buffer = &value.time;
            break;
        }
        // The buffer and length of a byte array are set after the switch, together with those of
        // text.
        case QMetaType::QByteArray:
            value.bytes = v.toByteArray();
            bind.buffer_type = MYSQL_TYPE_BLOB;
            break;
        // Any other type is sent as its UTF-8 string form. A QString is read in place rather than
        // through toString.
        default:
            value.bytes = v.typeId() == QMetaType::QString ? static_cast<const QString*>(v.constData())->toUtf8()
                                                           : v.toString().toUtf8();
            bind.buffer_type = MYSQL_TYPE_STRING;
            break;
        }
        // The pointer and length refer to value.bytes, which m_values keeps alive. An empty array
        // still yields a non-null address of length 0.
        if (bind.buffer_type == MYSQL_TYPE_BLOB || bind.buffer_type == MYSQL_TYPE_STRING) {
            // constData of an empty array is still a valid address: "" is not Null
            bind.buffer = const_cast<char*>(value.bytes.constData());
            value.length = static_cast<unsigned long>(value.bytes.size());
            bind.buffer_length = value.length;
        }
    }
}

} // namespace platform::db::mariadb
