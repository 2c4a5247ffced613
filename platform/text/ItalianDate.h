#pragma once
// Dates as the suite writes and reads them, in the Italian form whatever the
// workstation's locale: day, month and year.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <optional>

namespace platform::text {

// "dd/MM/yyyy", followed by " HH:mm:ss" when the time is not midnight.
QString italianDateText(const QDateTime& moment);
QString italianDateText(const QDate& day);
// A date or date-time value, or a text in the ISO form a database gives
// ("2024-03-05", "2024-03-05 14:30:00", "2024-03-05T14:30:00"); Null gives "",
// any other value its own text.
QString italianDateText(const QVariant& value);

// A date typed day first: day, month and an optional year, separated by "/",
// "-", "." or blanks ("5/3/2024", "05-03-24", "5.3"). A two-digit year falls
// in 1930-2029 (00-29 the 2000s, 30-99 the 1900s), no year is this year; a
// four-digit year may also come first ("2024-03-05"). Nothing for a text that
// is no valid date.
std::optional<QDate> readItalianDate(const QString& text);

} // namespace platform::text
