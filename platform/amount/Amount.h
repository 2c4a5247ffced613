#pragma once
// An amount of money held exactly, in whole cents.
#include <QString>
#include <QStringView>
#include <QVariant>
#include <QtGlobal>

#include <compare>
#include <optional>

namespace platform::amount {

// Every text an amount is read from may carry any number of decimals: they are
// rounded to cents half to even, on the digits themselves ("2,675" is 2,68, where
// a double holding 2.675 would give 2,67). Texts are read and written by this
// class alone, never through the workstation's locale. A value that does not fit
// in 64 bits of cents is not an amount: the readers give no value for it and the
// arithmetic throws std::overflow_error.
class Amount {
public:
    constexpr Amount() = default;
    static constexpr Amount fromCents(qint64 cents) { return Amount(cents); }

    // The Italian form: blanks around it, an optional sign, digits, and a decimal
    // comma with digits ("1500", "-12,5", ",5", "1500,556"); no thousands dots.
    static std::optional<Amount> fromItalianText(QStringView text);
    // The Italian form as it is typed, where dots may also group the thousands
    // ("12.345,67", "1.500", "-1.000.000"): every dot is followed by exactly
    // three digits and the first group has one to three. Without dots it is
    // fromItalianText; a dot anywhere else gives no value.
    static std::optional<Amount> fromItalianGroupedText(QStringView text);
    // The database layer's exact decimal text of currency and decimal columns
    // ("1500.0000", "-0.5000"): the same form with a decimal point.
    static std::optional<Amount> fromDecimalText(QStringView text);
    // The number a text starts with, read as platform::text::Val reads it
    // ("12abc" is 12, "1 500" is 1500, "2D2" is 200) but exactly; a text with no
    // number is 0.
    static std::optional<Amount> fromLeadingNumber(const QString& text);
    // A recordset field: the exact decimal text of a currency column, a whole
    // number or a double (by its shortest decimal form). Null gives no value.
    static std::optional<Amount> fromVariant(const QVariant& value);

    constexpr qint64 cents() const { return m_cents; }

    // "1500", "1500,5", "-0,25": as the suite writes a number into a field,
    // decimal comma, no trailing zeros, no thousands separator.
    QString toItalian() const;
    // Exactly that many decimals ("1500,00" for 2); fewer than two round half to even.
    QString toItalian(int decimals) const;
    // The database layer's form with that many decimals ("1500.0000" for 4).
    QString toDecimalText(int scale = 4) const;

    Amount operator-() const;
    Amount operator+(Amount other) const;
    Amount operator-(Amount other) const;
    Amount& operator+=(Amount other) { return *this = *this + other; }
    Amount& operator-=(Amount other) { return *this = *this - other; }
    Amount abs() const { return m_cents < 0 ? -*this : *this; }

    constexpr auto operator<=>(const Amount&) const = default;

private:
    constexpr explicit Amount(qint64 cents) : m_cents(cents) {}
    QString written(QChar separator, int decimals) const;

    qint64 m_cents = 0;
};

} // namespace platform::amount
