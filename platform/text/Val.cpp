#include "platform/text/Val.h"

#include <cmath>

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

} // namespace

double Val(const QString& text)
{
    QString s;
    s.reserve(text.size());
    for (const QChar c : text) {
        if (!skipped(c))
            s += c;
    }
    qsizetype i = 0;
    const qsizetype n = s.size();
    QString number;
    if (i < n && (s[i] == QLatin1Char('+') || s[i] == QLatin1Char('-')))
        number += s[i++];
    const qsizetype firstDigit = number.size();
    while (i < n && digit(s[i]))
        number += s[i++];
    if (i < n && s[i] == QLatin1Char('.')) {
        number += s[i++];
        while (i < n && digit(s[i]))
            number += s[i++];
    }
    if (number.size() == firstDigit || number.mid(firstDigit) == QLatin1String("."))
        return 0.0;
    if (i + 1 < n && QStringLiteral("EeDd").contains(s[i])) {
        qsizetype j = i + 1;
        QString exponent = QStringLiteral("e");
        if (s[j] == QLatin1Char('+') || s[j] == QLatin1Char('-'))
            exponent += s[j++];
        const qsizetype exponentDigits = exponent.size();
        while (j < n && digit(s[j]))
            exponent += s[j++];
        if (exponent.size() > exponentDigits)
            number += exponent;
    }
    bool ok = false;
    const double value = number.toDouble(&ok);
    return ok && std::isfinite(value) ? value : 0.0;
}

} // namespace platform::text
