#pragma once
#include <QString>

#include <optional>

namespace platform::text {

// The parts of the number a text starts with, as the suite's Val() finds them:
// blanks, tabs and line feeds are skipped wherever they stand, then an optional
// sign, digits, one decimal point with digits, and an exponent (E or D) with its
// own optional sign; reading stops at the first character that is not part of
// the number.
struct LeadingNumber {
    bool negative = false;
    QString whole;    // digits before the point, possibly empty (".5")
    QString fraction; // digits after the point, possibly empty
    QString exponent; // "" when there is none, else an optional '-' and digits
};

// No value when the text starts with no digit (nothing, ".", "-", "abc").
std::optional<LeadingNumber> leadingNumber(const QString& text);

} // namespace platform::text
