/*
 * Prints Qt strings, byte arrays, dates and variants as readable text in GoogleTest failure
 * messages. A QString prints as its UTF-8 bytes and a QByteArray with high bytes escaped. A date
 * prints in ISO form, and a variant as its type name and value.
 */
#include "tests/support/QtPrinters.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QVariant>

#include <ostream>

namespace {

// Quoted, with quotes, backslashes and control characters escaped as in C;
// bytes from 0x80 up too when they are not UTF-8 text.
void printQuoted(const QByteArray& bytes, bool escapeHighBytes, std::ostream* out)
{
    *out << '"';
    for (const char c : bytes) {
        // Taken unsigned so bytes from 0x80 up compare as 128 to 255, not as negatives.
        const auto byte = static_cast<unsigned char>(c);
        // Quotes and backslashes get a backslash so the output stays one C-like quoted literal.
        if (c == '"' || c == '\\')
            *out << '\\' << c;
        else if (c == '\n')
            *out << "\\n";
        else if (c == '\r')
            *out << "\\r";
        else if (c == '\t')
            *out << "\\t";
        else if (byte < 0x20 || byte == 0x7f || (escapeHighBytes && byte >= 0x80))
            *out << "\\x" << QByteArray(1, c).toHex().constData();
        else
            *out << c;
    }
    *out << '"';
}

} // namespace

void PrintTo(const QString& text, std::ostream* out)
{
    // A null QString prints apart from an empty one, which prints as "".
    if (text.isNull())
        *out << "QString(null)";
    else
        printQuoted(text.toUtf8(), false, out);
}

void PrintTo(const QByteArray& bytes, std::ostream* out)
{
    *out << "QByteArray(";
    // High bytes are escaped here, so the bytes 0xC3 0xA8 print as \xc3\xa8; in a QString they
    // pass through as UTF-8 text.
    printQuoted(bytes, true, out);
    *out << ')';
}

void PrintTo(const QDate& date, std::ostream* out)
{
    if (date.isValid())
        *out << "QDate(" << date.toString(Qt::ISODate).toStdString() << ')';
    else
        *out << "QDate(invalid)";
}

void PrintTo(const QVariant& value, std::ostream* out)
{
    if (!value.isValid()) {
        *out << "QVariant(invalid)";
        return;
    }
    *out << "QVariant(" << value.typeName() << ", ";
    // QString, QByteArray and QDate reuse the printers above, so a variant holding "a" prints as
    // QVariant(QString, "a").
    switch (value.typeId()) {
    case QMetaType::QString: PrintTo(value.toString(), out); break;
    case QMetaType::QByteArray: PrintTo(value.toByteArray(), out); break;
    case QMetaType::QDate: PrintTo(value.toDate(), out); break;
    default:
        // Other types print unquoted when they convert to text, e.g. an int 5 as QVariant(int, 5).
        if (value.canConvert<QString>())
            *out << value.toString().toStdString();
        else
            *out << "<not printable>";
    }
    *out << ')';
}
