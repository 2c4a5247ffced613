#pragma once
// Values as the database layer reads and writes them: numbers, yes/no and
// dates written by the program, and a stored value in the form a recordset
// hands out for its column's type.
#include <QDateTime>
#include <QString>
#include <QVariant>

namespace platform::db {

struct ColumnInfo;
class Dialect;

bool isNumberType(int typeId);
bool isIntegerType(int typeId);
// A number written by the program: C locale, blanks around allowed.
bool parseNumber(const QVariant& value, double& out);
// Yes/no: any number (non-zero is yes), true/false, yes/no, on/off, vero/falso, sì/no.
bool parseBool(const QVariant& value, bool& out);
// A date, date-time or time value, or its ISO or Access text.
bool parseDate(const QVariant& value, QDateTime& out);
// A double as exact decimal text with the given decimal places: its 15
// significant digits, rounded to those places.
QString decimalText(double value, int scale);
// The text a currency or decimal column is written with: the value rounded to
// the column's decimal places. Throws platform::Error when it is no number, or
// when the engine would not give it back digit for digit (then nothing may be
// written).
QString exactDecimalText(const Dialect& dialect, const ColumnInfo& column, const QVariant& value);
// UTF-8 text as stored, every character of it: Qt's own UTF-8 decoding drops a
// leading byte order mark, and a value read without it would no longer match its row.
QString exactUtf8(const char* bytes, qsizetype size);
// A stored value in the form the recordset hands out for a field type code
// (-1: as stored); Null is an invalid QVariant.
QVariant fieldValue(const QVariant& stored, int type, int scale);

} // namespace platform::db
