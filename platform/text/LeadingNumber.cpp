/*
 * Splits the number at the start of a text into sign, whole digits, fraction digits and exponent.
 * Every blank, tab and line feed is dropped first, so "1 2.5" reads as 12.5. The parts are kept as
 * digit strings and converting them is left to the caller.
 */
#include "platform/text/LeadingNumber.h"

namespace platform::text {

namespace {

bool skipped(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n');
}

bool digit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

QString digitsFrom(const QString& s, qsizetype& i)
{
    const qsizetype start = i;
    while (i < s.size() && digit(s[i]))
        ++i;
    return s.mid(start, i - start);
}

} // namespace

std::optional<LeadingNumber> leadingNumber(const QString& text)
{
    QString s;
    s.reserve(text.size());
    for (const QChar c : text) {
        if (!skipped(c))
            s += c;
    }
    LeadingNumber number;
    qsizetype i = 0;
    const qsizetype n = s.size();
    if (i < n && (s[i] == QLatin1Char('+') || s[i] == QLatin1Char('-')))
        number.negative = s[i++] == QLatin1Char('-');
    number.whole = digitsFrom(s, i);
    if (i < n && s[i] == QLatin1Char('.')) {
        ++i;
        number.fraction = digitsFrom(s, i);
    }
    if (number.whole.isEmpty() && number.fraction.isEmpty())
        return std::nullopt;
    // i + 1 < n needs at least one character after the E or D. An exponent with no digits, as in
    // "3E" or "3E+", is ignored and the rest kept; "2D-3" gives exponent "-3" and "2E+3" gives
    // "3".
    if (i + 1 < n && QStringLiteral("EeDd").contains(s[i])) {
        qsizetype j = i + 1;
        QString sign;
        if (s[j] == QLatin1Char('+') || s[j] == QLatin1Char('-'))
            sign = s[j++] == QLatin1Char('-') ? QStringLiteral("-") : QString();
        const QString digits = digitsFrom(s, j);
        if (!digits.isEmpty())
            number.exponent = sign + digits;
    }
    return number;
}

} // namespace platform::text
