#pragma once
// Numbers and dates as text in the workstation's regional format, the way the
// main program shows them in its boxes and labels.
#include <QString>
#include <QVariant>

namespace varello {

// A number without thousands separators and without trailing decimal zeros
// (1234.50 -> "1234,5" in an Italian locale); other values as their text.
QString regionalNumberText(const QVariant& value);
// The same with a decimal comma whatever the locale (1234.50 -> "1234,5").
QString italianNumberText(const QVariant& value);
// A date in the short regional form, with the time when it has one.
QString regionalDateText(const QVariant& value);

} // namespace varello
