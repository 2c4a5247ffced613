#include "platform/text/Val.h"

#include "platform/text/LeadingNumber.h"

#include "platform/errors/Error.h"

#include <cmath>

namespace platform::text {

double Val(const QString& text)
{
    const std::optional<LeadingNumber> number = leadingNumber(text);
    if (!number)
        return 0.0;
    QString written = number->negative ? QStringLiteral("-") : QString();
    written += number->whole.isEmpty() ? QStringLiteral("0") : number->whole;
    if (!number->fraction.isEmpty())
        written += u'.' + number->fraction;
    if (!number->exponent.isEmpty())
        written += u'e' + number->exponent;
    bool ok = false;
    const double value = written.toDouble(&ok);
    return ok && std::isfinite(value) ? value : 0.0;
}

long long wholeNumber(double value)
{
    // -2^63 is a long long; 2^63 is the first value above the range. Both are
    // exact doubles, so the comparison has no rounding of its own.
    constexpr double kLimit = 9223372036854775808.0;
    if (!(value >= -kLimit && value < kLimit))
        throw platform::overflow();
    return static_cast<long long>(value);
}

} // namespace platform::text
