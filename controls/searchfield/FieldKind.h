#pragma once
// How the search field compares a column: as a number, a date or text, by the
// column's field type code.
#include <QString>
#include <optional>

namespace txttorricerca {

enum class FieldKind { Number, Date, Text };

// Number: currency, decimal, double, integer (32-bit) and numeric; Date: the
// date, time and date-time codes; Text: every other code (small, single, byte,
// big integers and yes/no included).
FieldKind fieldKind(int type);

// A typed text as a number: blanks around it allowed, a decimal comma or point;
// nothing for a text that is no number.
std::optional<double> typedNumber(const QString& text);

} // namespace txttorricerca
