/*
 * Reads amounts from text, recordset values and leading numbers into a whole count of cents in a
 * qint64, and writes them back with a chosen separator and number of decimals. The comma and point
 * readers share centsOfText, which takes off blanks and one sign, splits at the first separator
 * and passes the digits to centsOf. centsOf builds the cents with overflow checks and rounds any
 * further decimals half to even, looking only at the digits. The grouped reader removes valid
 * thousands dots and then calls the comma reader, and the leading-number reader moves the decimal
 * point by the exponent before calling centsOf. Writing rounds the magnitude half to even in
 * written, and arithmetic throws std::overflow_error instead of wrapping.
 */
#include "platform/amount/Amount.h"

#include "platform/text/LeadingNumber.h"

#include <QLocale>
#include <QtNumeric>

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace platform::amount {

namespace {

// Beyond this an exponent only shifts the digits out of range, or all of them below the cents.
constexpr int kLongestExponent = 1000;

// An empty view counts as all digits, so callers must check for emptiness themselves; only ASCII 0
// to 9 pass, so digits from other scripts are rejected.
bool allDigits(QStringView s)
{
    return std::all_of(s.begin(), s.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// Half to even on the decimals past the cents, however many there are.
bool roundsUp(QStringView beyondCents, bool oddCents)
{
    // For example "2,665" gives 266 cents, which is even, and the single "5" past them is exactly
    // half, so the amount stays 266; "2,675" gives 267, which is odd, so it rounds up to 268.
    if (beyondCents.isEmpty() || beyondCents[0] < u'5')
        return false;
    if (beyondCents[0] > u'5')
        return true;
    // Any nonzero digit after a leading 5 makes the rest more than half, so "2,6650001" rounds up
    // to 267 whatever the parity.
    const bool moreThanHalf =
        std::any_of(beyondCents.begin() + 1, beyondCents.end(), [](QChar c) { return c != u'0'; });
    return moreThanHalf || oddCents;
}

// The cents of an unsigned number given by its digits; no value when it does not fit.
std::optional<qint64> centsOf(bool negative, QStringView whole, QStringView fraction)
{
    qint64 cents = 0;
    // Multiplies by ten and adds the digit; either step overflowing returns false, and the caller
    // then gives no value.
    auto append = [&cents](QChar digit) {
        return !qMulOverflow(cents, qint64(10), &cents) && !qAddOverflow(cents, qint64(digit.unicode() - u'0'), &cents);
    };
    for (const QChar c : whole) {
        if (!append(c))
            return std::nullopt;
    }
    // Exactly two fraction digits are appended and missing ones are padded with zeros, so "5"
    // becomes 50 cents and an empty fraction becomes 00.
    for (qsizetype i = 0; i < 2; ++i) {
        if (!append(i < fraction.size() ? fraction[i] : QChar(u'0')))
            return std::nullopt;
    }
    // The final increment can overflow too: "92233720368547758,075" reaches the maximum cents,
    // which end in 7 and are odd, so rounding up gives no value.
    if (roundsUp(fraction.size() > 2 ? fraction.mid(2) : QStringView(), cents % 2 != 0)
        && qAddOverflow(cents, qint64(1), &cents))
        return std::nullopt;
    // Negating a non-negative qint64 cannot overflow, so no reader ever produces the minimum
    // qint64.
    return negative ? -cents : cents;
}

std::optional<qint64> centsOfText(QStringView text, QChar separator)
{
    text = text.trimmed();
    bool negative = false;
    if (!text.isEmpty() && (text[0] == u'+' || text[0] == u'-')) {
        negative = text[0] == u'-';
        text = text.mid(1);
    }
    // Only the first separator splits the text, so in "1,2,3" the second comma stays in the
    // fraction and allDigits rejects it.
    const qsizetype at = text.indexOf(separator);
    const QStringView whole = at < 0 ? text : text.left(at);
    const QStringView fraction = at < 0 ? QStringView() : text.mid(at + 1);
    // Both parts empty rejects "", "," and "-", while ",5" and "5," are still read because one
    // side holds digits.
    if ((whole.isEmpty() && fraction.isEmpty()) || !allDigits(whole) || !allDigits(fraction))
        return std::nullopt;
    return centsOf(negative, whole, fraction);
}

// The magnitude is clamped at kLongestExponent as it accumulates, so an exponent such as "-99999"
// becomes -1000 without overflowing int; every character other than '-' is treated as a digit.
int exponentOf(const QString& exponent)
{
    int value = 0;
    for (const QChar c : exponent) {
        if (c != u'-')
            value = std::min(value * 10 + (c.unicode() - u'0'), kLongestExponent);
    }
    return exponent.startsWith(u'-') ? -value : value;
}

} // namespace

std::optional<Amount> Amount::fromItalianText(QStringView text)
{
    const std::optional<qint64> cents = centsOfText(text, u',');
    return cents ? std::optional(Amount(*cents)) : std::nullopt;
}

std::optional<Amount> Amount::fromItalianGroupedText(QStringView text)
{
    text = text.trimmed();
    const qsizetype comma = text.indexOf(u',');
    const QStringView integral = comma < 0 ? text : text.left(comma);
    // Only dots before the comma are treated as grouping. A dot after the comma, as in
    // "1,500.000", reaches fromItalianText and is rejected there.
    if (!integral.contains(u'.'))
        return fromItalianText(text);
    QStringView digits = integral;
    if (!digits.isEmpty() && (digits[0] == u'+' || digits[0] == u'-'))
        digits = digits.mid(1);
    const QList<QStringView> groups = digits.split(u'.');
    for (qsizetype i = 0; i < groups.size(); ++i) {
        const QStringView group = groups.at(i);
        // The first group needs one to three digits and each later group exactly three, so
        // "12.34,5", "1.50" and ".500" give no value.
        const bool sized = i == 0 ? group.size() >= 1 && group.size() <= 3 : group.size() == 3;
        if (!sized || !allDigits(group))
            return std::nullopt;
    }
    // The text is rebuilt with the integral part, sign included, stripped of its dots and the
    // fraction kept: "+1.234,565" becomes "+1234,565".
    QString plain = text.toString();
    plain.remove(0, integral.size());
    plain.prepend(integral.toString().remove(u'.'));
    return fromItalianText(plain);
}

std::optional<Amount> Amount::fromDecimalText(QStringView text)
{
    const std::optional<qint64> cents = centsOfText(text, u'.');
    return cents ? std::optional(Amount(*cents)) : std::nullopt;
}

std::optional<Amount> Amount::fromLeadingNumber(const QString& text)
{
    const std::optional<text::LeadingNumber> number = text::leadingNumber(text);
    // A text with no leading number is zero, not an absence of value.
    if (!number)
        return Amount();
    // The exponent moves the decimal point over the digits.
    QString digits = number->whole + number->fraction;
    // For example "15d-3" has digits "15" and a point at 2-3=-1. That gives "015" with the point
    // at 0 and 1 cent, and the beyond-cents "5" on odd cents rounds it to 2.
    qsizetype point = number->whole.size() + exponentOf(number->exponent);
    if (point < 0) {
        digits.prepend(QString(-point, u'0'));
        point = 0;
    }
    // A point past the digits is padded with zeros: "2D2" has digits "2" with the point at 3, so
    // it is read as "200".
    if (point > digits.size())
        digits.append(QString(point - digits.size(), u'0'));
    // Even with the exponent clamped, the digits can be very long, so "1D1000" overflows in
    // centsOf and gives no value.
    const std::optional<qint64> cents =
        centsOf(number->negative, QStringView(digits).left(point), QStringView(digits).mid(point));
    return cents ? std::optional(Amount(*cents)) : std::nullopt;
}

std::optional<Amount> Amount::fromVariant(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::QString:
        // Strings are read only in the database's point form, so a null QString or an Italian
        // "1500,5" gives no value.
        return fromDecimalText(value.toString());
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::Short:
    case QMetaType::UShort: case QMetaType::Long: {
        qint64 cents = 0;
        if (qMulOverflow(value.toLongLong(), qint64(100), &cents))
            return std::nullopt;
        return Amount(cents);
    }
    case QMetaType::ULongLong:
        // The range is checked before the cast to qint64, because a ULongLong can exceed what
        // qint64 holds.
        if (value.toULongLong() > quint64(std::numeric_limits<qint64>::max() / 100))
            return std::nullopt;
        return Amount(qint64(value.toULongLong()) * 100);
    case QMetaType::Double: case QMetaType::Float: {
        const double d = value.toDouble();
        if (!std::isfinite(d))
            return std::nullopt;
        // The 'f' format with shortest precision never uses exponent notation, so fromDecimalText
        // can read it, and 2.675 is read as its digits (268 cents). 1e20 gives 21 digits and
        // overflows.
        return fromDecimalText(QString::number(d, 'f', QLocale::FloatingPointShortest));
    }
    default:
        // Covers bool, null (an invalid QVariant has no listed type) and every other type.
        return std::nullopt;
    }
}

QString Amount::written(QChar separator, int decimals) const
{
    // Worked on the magnitude, which holds every qint64 and its rounding.
    const quint64 unit = decimals >= 2 ? 1 : decimals == 1 ? 10 : 100;
    // Working on the unsigned magnitude lets the minimum qint64 be negated without overflow; unit
    // is the number of cents dropped by the chosen decimals.
    quint64 magnitude = m_cents < 0 ? 0 - quint64(m_cents) : quint64(m_cents);
    const quint64 remainder = magnitude % unit;
    magnitude -= remainder;
    // Half to even on the kept units: 150150 cents with no decimals leaves a remainder of 50 on
    // 1501 units, which is odd, so it rounds to 150200 and is written as "1502".
    if (2 * remainder > unit || (2 * remainder == unit && (magnitude / unit) % 2 != 0))
        magnitude += unit;
    // The sign is written only when something is left after rounding, so -50 cents with no
    // decimals is written "0", not "-0".
    QString text = m_cents < 0 && magnitude != 0 ? QStringLiteral("-") : QString();
    text += QString::number(magnitude / 100);
    if (decimals > 0) {
        // Once rounded to one decimal, the second digit is always 0, so the code keeps only the
        // first; beyond two decimals it appends zeros.
        const QString fraction = QString::number(magnitude % 100).rightJustified(2, u'0');
        text += separator + (decimals == 1 ? fraction.left(1) : fraction + QString(decimals - 2, u'0'));
    }
    return text;
}

QString Amount::toItalian() const
{
    const QString text = written(u',', 2);
    // C++ % keeps the sign of m_cents, so a test against zero also works for negative amounts: -50
    // % 100 is -50, but -50 % 10 is 0, which gives "-0,5".
    if (m_cents % 100 == 0)
        return text.chopped(3);
    return m_cents % 10 == 0 ? text.chopped(1) : text;
}

QString Amount::toItalian(int decimals) const
{
    return written(u',', decimals);
}

QString Amount::toDecimalText(int scale) const
{
    return written(u'.', scale);
}

Amount Amount::operator-() const
{
    // The minimum qint64 has no positive counterpart; abs() reaches this throw through unary
    // minus.
    if (m_cents == std::numeric_limits<qint64>::min())
        throw std::overflow_error("amount out of range");
    return Amount(-m_cents);
}

Amount Amount::operator+(Amount other) const
{
    qint64 sum = 0;
    if (qAddOverflow(m_cents, other.m_cents, &sum))
        throw std::overflow_error("amount out of range");
    return Amount(sum);
}

Amount Amount::operator-(Amount other) const
{
    qint64 difference = 0;
    if (qSubOverflow(m_cents, other.m_cents, &difference))
        throw std::overflow_error("amount out of range");
    return Amount(difference);
}

} // namespace platform::amount
