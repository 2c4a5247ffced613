#include "modules/winnings/FormattaValuta.h"

#include "platform/amount/Amount.h"

using platform::amount::Amount;

namespace torvincite {

QString FormattaValuta(const QString& importo, const QString& simbolo)
{
    const QString s = importo.trimmed();
    if (s.contains(u'L', Qt::CaseInsensitive) || s.contains(u'E', Qt::CaseInsensitive)
        || (!simbolo.isEmpty() && s.contains(simbolo, Qt::CaseInsensitive)))
        return s;
    const qsizetype dot = s.indexOf(u'.');
    const qsizetype afterDot = dot < 0 ? 0 : s.size() - 1 - dot;
    const QChar separator = afterDot == 1 || afterDot == 2 ? u'.' : u',';
    if (s.contains(separator)) {
        // A decimal comma after dots: the dots group the thousands ("12.345,67").
        const std::optional<Amount> amount = separator == u','
            ? Amount::fromItalianGroupedText(s)
            : Amount::fromItalianText(QString(s).replace(u'.', u','));
        return amount ? amount->toItalian() : QString();
    }
    // A whole number: what the text starts with once the thousands dots are gone ("12abc" is 12).
    const std::optional<Amount> amount = Amount::fromLeadingNumber(QString(s).remove(u'.'));
    return amount ? amount->toItalian(2) : QString();
}

} // namespace torvincite
