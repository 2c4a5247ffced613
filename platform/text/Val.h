#pragma once
#include <QString>

namespace platform::text {

// The number a text starts with, read as the suite's Val() reads it: blanks, tabs
// and line feeds are skipped wherever they stand, then an optional sign, digits,
// one decimal point with digits, and an exponent (E or D); reading stops at the
// first character that is not part of the number. No number gives 0.
double Val(const QString& text);

// A number (a Val() result) as a whole number, its fraction dropped. Outside the
// range of long long, or not a number, it is the runtime's overflow error (6):
// throws platform::Error.
long long wholeNumber(double value);

} // namespace platform::text
