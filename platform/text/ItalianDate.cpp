/*
 * Writes dates as dd/MM/yyyy and reads typed dates back. The QVariant writer hands dates and
 * date-times to the typed writers, tries the ISO text forms in turn, and otherwise returns the
 * text unchanged. The reader accepts day-first or year-first input and takes a missing year from
 * platform::clock::today().
 */
#include "platform/text/ItalianDate.h"

#include "platform/clock/Clock.h"

#include <QRegularExpression>

namespace platform::text {

namespace {

const QString kDay = QStringLiteral("dd/MM/yyyy");
const QString kTime = QStringLiteral("HH:mm:ss");

// The runtime's window for two-digit years.
int fullYear(int twoDigits)
{
    // For example, 29 gives 2029 and 30 gives 1930.
    return twoDigits + (twoDigits < 30 ? 2000 : 1900);
}

} // namespace

QString italianDateText(const QDate& day)
{
    return day.toString(kDay);
}

QString italianDateText(const QDateTime& moment)
{
    QString text = moment.date().toString(kDay);
    // Exactly midnight counts as no time, so a date stored with a zero time prints as a plain
    // date.
    if (moment.time() != QTime(0, 0))
        text += QLatin1Char(' ') + moment.time().toString(kTime);
    return text;
}

QString italianDateText(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return {};
    if (value.typeId() == QMetaType::QDate)
        return italianDateText(value.toDate());
    if (value.typeId() == QMetaType::QDateTime)
        return italianDateText(value.toDateTime());
    const QString text = value.toString().trimmed();
    // ISODateWithMs covers the "T" form, the space form needs its explicit format, and a date
    // alone is tried last.
    QDateTime moment = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!moment.isValid())
        moment = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (moment.isValid())
        return italianDateText(moment);
    const QDate day = QDate::fromString(text, Qt::ISODate);
    return day.isValid() ? italianDateText(day) : value.toString();
}

std::optional<QDate> readItalianDate(const QString& text)
{
    static const QRegularExpression form(
        QStringLiteral("^\\s*(\\d{1,4})\\s*[/.\\- ]\\s*(\\d{1,2})\\s*(?:[/.\\- ]\\s*(\\d{1,4}))?\\s*$"));
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const QString first = match.captured(1);
    const QString yearText = match.captured(3);
    int day = first.toInt();
    const int month = match.captured(2).toInt();
    int year = platform::clock::today().year();
    // For "2024-03-05" the first group is 2024, the month is 3 and the third group, "05", is the
    // day. A three-digit first group, or a third group that is missing or longer than two digits,
    // is refused.
    if (first.size() > 2) {
        // Year first: four digits, then month and a day of one or two digits.
        if (first.size() < 4 || yearText.isEmpty() || yearText.size() > 2)
            return std::nullopt;
        year = day;
        day = yearText.toInt();
    } else if (!yearText.isEmpty()) {
        year = yearText.size() <= 2 ? fullYear(yearText.toInt()) : yearText.toInt();
    }
    const QDate date(year, month, day);
    // QDate rejects an impossible day or month, such as 31/4. The year check refuses short written
    // years that are not two digits, for example "5/3/050", which would give year 50.
    if (!date.isValid() || year < 100)
        return std::nullopt;
    return date;
}

} // namespace platform::text
