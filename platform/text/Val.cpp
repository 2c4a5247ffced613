#include "platform/text/Val.h"

#include "platform/text/LeadingNumber.h"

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

} // namespace platform::text
