#pragma once
// A number held as exact decimal digits: the form currency and decimal columns
// are written and read in ("1250.5000"), whatever the engine stores.
#include <QString>
#include <QStringView>
#include <QVariant>
#include <optional>
#include <string>

namespace platform::db {

// A count of 10^-scale: 38 digits.
__extension__ typedef __int128 DecimalUnits;

class DecimalNumber {
public:
    // C-locale text: blanks around, a sign, digits with an optional point and
    // an optional exponent ("1250.5", "-.5", "1e3"). No value for anything else.
    static std::optional<DecimalNumber> fromText(QStringView text);
    // A double as the decimal it was written as: its first 15 significant
    // digits, all a double holds exactly. No value for infinity or NaN.
    static std::optional<DecimalNumber> fromDouble(double value);
    static DecimalNumber fromInteger(qint64 value);
    // units × 10^-scale.
    static DecimalNumber fromScaled(DecimalUnits units, int scale);
    // A number type, or the text of one.
    static std::optional<DecimalNumber> fromVariant(const QVariant& value);

    // Rounded to that many decimals, half away from zero (as MariaDB rounds).
    DecimalNumber rounded(int scale) const;
    // Digits before the point (0 for 0.5), and from the first non-zero digit
    // to the last one.
    int integerDigits() const;
    int significantDigits() const;
    bool isZero() const { return m_digits.empty(); }
    // Rounded to exactly that many decimals ("1250.5000" for 4), or with its
    // own decimals only ("1250.5").
    QString text(int scale) const;
    QString text() const { return text(m_scale); }
    // The nearest double.
    double toDouble() const;
    // The number as a count of 10^-scale; false when it has more decimals
    // than that, or the count does not fit.
    bool toScaled(int scale, DecimalUnits& units) const;

    bool operator==(const DecimalNumber& other) const = default;

private:
    void normalise();

    bool m_negative = false;
    std::string m_digits; // without leading zeros, nor trailing zeros among the decimals; empty for 0
    int m_scale = 0;      // how many of the digits are decimals
};

} // namespace platform::db
