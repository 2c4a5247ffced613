/*
 * Converts QVariants between what the program writes, what the database stores and what a
 * recordset hands out. The parse functions accept numbers, yes/no words and dates in several forms
 * and report failure instead of throwing. exactDecimalText() is the only one that throws; it
 * rounds an amount to the column's scale and refuses it when the dialect's kept digits would not
 * return it unchanged. fieldValue() reshapes a stored value for a field type code and leaves
 * anything it cannot convert as it was.
 */
#include "platform/db/Values.h"

#include "platform/db/DecimalNumber.h"
#include "platform/db/DialectBase.h"
#include "platform/db/Field.h"
#include "platform/errors/Error.h"

#include <QStringDecoder>

namespace platform::db {

bool isNumberType(int id)
{
    switch (id) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Double: case QMetaType::Float: case QMetaType::Short: case QMetaType::UShort:
    case QMetaType::Char: case QMetaType::SChar: case QMetaType::UChar: case QMetaType::Long:
    case QMetaType::ULong: case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}

// Bool and the char types count as integers here, since isNumberType includes them.
bool isIntegerType(int id) { return isNumberType(id) && id != QMetaType::Double && id != QMetaType::Float; }

bool parseNumber(const QVariant& v, double& out)
{
    if (isNumberType(v.typeId())) {
        out = v.toDouble();
        return true;
    }
    if (v.typeId() == QMetaType::QString || v.typeId() == QMetaType::QByteArray) {
        bool ok = false;
        out = v.toString().trimmed().toDouble(&ok);
        return ok && std::isfinite(out);
    }
    return false;
}

// Number types: any non-zero value is yes, so 0.5 gives true. Otherwise the trimmed, lower-cased
// text is matched against the words. Numeric text comes last, so "2" gives true and "0.0" gives
// false, while an empty or unknown word returns false.
bool parseBool(const QVariant& v, bool& out)
{
    if (isNumberType(v.typeId())) {
        out = v.toDouble() != 0;
        return true;
    }
    const QString s = v.toString().trimmed().toLower();
    if (s == u"true" || s == u"yes" || s == u"on" || s == u"vero" || s == u"sì" || s == u"si") {
        out = true;
        return true;
    }
    if (s == u"false" || s == u"no" || s == u"off" || s == u"falso") {
        out = false;
        return true;
    }
    bool ok = false;
    const double d = s.toDouble(&ok);
    if (ok)
        out = d != 0;
    return ok;
}

// A date alone becomes midnight of that day, and a time alone is put on 1899-12-30. Text is tried
// as ISO first, then as Access text; the with-time flag the Access parser reports is not used.
bool parseDate(const QVariant& v, QDateTime& out)
{
    switch (v.typeId()) {
    case QMetaType::QDateTime:
        out = v.toDateTime();
        return out.isValid();
    case QMetaType::QDate:
        out = QDateTime(v.toDate(), QTime(0, 0));
        return out.isValid();
    case QMetaType::QTime:
        out = QDateTime(QDate(1899, 12, 30), v.toTime());
        return out.isValid();
    case QMetaType::QString: {
        const QString s = v.toString();
        if (parseIsoDateTime(s, out))
            return true;
        bool withTime = false;
        return parseAccessDate(s, out, withTime);
    }
    default:
        return false;
    }
}

// A negative scale is treated as 0. When DecimalNumber cannot be made from the double,
// QString::number's text is returned instead.
QString decimalText(double d, int scale)
{
    const auto n = DecimalNumber::fromDouble(d);
    return n ? n->text(qMax(scale, 0)) : QString::number(d);
}

// At most one limit is reported, checked in order: decimals, significant digits, then integer
// digits. The decimals test compares the unrounded value with itself rounded to the kept places.
// For a column keeping 2 decimals, 0.005 rounds to 0.01, which differs, so the message reads "2
// decimali" and shows the value as written, with a comma for the point.
QString exactDecimalText(const Dialect& dialect, const ColumnInfo& column, const QVariant& value)
{
    const auto n = DecimalNumber::fromVariant(value);
    if (!n)
        throw Error(Error::TypeMismatch,
                    QStringLiteral("Il valore assegnato al campo '%1' non è un numero.").arg(column.name));
    const DecimalNumber r = n->rounded(column.scale);
    const ExactDigits kept = dialect.exactDigits(column);
    QString limit;
    if (kept.decimals >= 0 && !(n->rounded(kept.decimals) == *n))
        limit = kept.decimals == 1 ? QStringLiteral("1 decimale") : QStringLiteral("%1 decimali").arg(kept.decimals);
    else if (kept.significant > 0 && r.significantDigits() > kept.significant)
        limit = QStringLiteral("%1 cifre significative").arg(kept.significant);
    else if (kept.integer > 0 && r.integerDigits() > kept.integer)
        limit = QStringLiteral("%1 cifre prima della virgola").arg(kept.integer);
    if (!limit.isEmpty())
        throw Error(Error::DriverError,
                    QStringLiteral("Il valore %1 del campo '%2' non si può salvare esattamente: il database ne "
                                   "conserva al massimo %3. Nulla è stato scritto.")
                        .arg((kept.decimals >= 0 ? n->text() : r.text()).replace(u'.', u','), column.name, limit));
    return r.text(column.scale);
}

// Text without the three leading byte-order-mark bytes goes through plain fromUtf8. With them,
// ConvertInitialBom keeps the mark as a character of the result.
QString exactUtf8(const char* bytes, qsizetype size)
{
    if (size < 3 || bytes[0] != '\xEF' || bytes[1] != '\xBB' || bytes[2] != '\xBF')
        return QString::fromUtf8(bytes, size);
    QStringDecoder decoder(QStringConverter::Utf8,
                           QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    return decoder.decode(QByteArrayView(bytes, size));
}

// Null always gives an invalid QVariant. Each case converts only from a source type it understands
// and otherwise returns the stored value unchanged, so an unparsable text in a numeric column
// comes back as that text.
QVariant fieldValue(const QVariant& v, int type, int scale)
{
    if (v.isNull())
        return QVariant();
    const int id = v.typeId();
    switch (type) {
    case FieldType::Boolean: {
        bool b = false;
        return parseBool(v, b) ? QVariant(b) : v;
    }
    case FieldType::Date: {
        if (id == QMetaType::QDateTime || id == QMetaType::QDate)
            return v;
        QDateTime d;
        // Only ISO text is converted for a date field; other text stays as stored.
        if (id == QMetaType::QString && parseIsoDateTime(v.toString(), d))
            return d;
        return v;
    }
    case FieldType::SmallInt: case FieldType::Integer: case FieldType::TinyInt:
    case FieldType::UnsignedTinyInt:
        if (isIntegerType(id))
            return QVariant(v.toInt());
        return v;
    case FieldType::BigInt:
        if (isIntegerType(id))
            return QVariant(v.toLongLong());
        return v;
    case FieldType::Single: case FieldType::Double: {
        // a driver reading exact numbers gives them as text
        double d = 0;
        return parseNumber(v, d) ? QVariant(d) : v;
    }
    case FieldType::Currency: case FieldType::Decimal: case FieldType::Numeric:
        // exact decimal text, with the column's decimal places
        if (id == QMetaType::Double || id == QMetaType::Float)
            return decimalText(v.toDouble(), scale);
        if (isIntegerType(id))
            return DecimalNumber::fromInteger(v.toLongLong()).text(qMax(scale, 0));
        return v;
    case FieldType::VarWChar: case FieldType::LongVarWChar:
        // A non-text value read for a text column, such as a number, is handed out as its
        // toString() text.
        if (id != QMetaType::QString)
            return v.toString();
        return v;
    default:
        return v;
    }
}

} // namespace platform::db
