/*
 * Formats numbers through their own text, with trailing decimal zeros removed and the chosen
 * decimal point, and dates through the current QLocale's short form.
 */
#include "shell/src/RegionalText.h"

#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>

namespace varello {

namespace {

QString numberText(const QVariant& value, const QString& decimalPoint)
{
    // Through the value's exact text: amounts are decimals, never rounded here.
    QString text = value.toString().trimmed();
    static const QRegularExpression number(QStringLiteral("^-?\\d+(\\.\\d+)?$"));
    // Only plain decimal text is changed; "1e5", separators or inner blanks leave the trimmed text
    // as it was.
    if (!number.match(text).hasMatch())
        return text;
    // Zeros are stripped only after a point, so "100" stays; "1234.50" becomes "1234.5" and
    // "12.00" becomes "12".
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    // "-0.00" reduces to "-0", shown as "0".
    if (text == QLatin1String("-0"))
        text = QStringLiteral("0");
    return text.replace(QLatin1Char('.'), decimalPoint);
}

} // namespace

QString regionalNumberText(const QVariant& value)
{
    return numberText(value, QLocale().decimalPoint());
}

QString italianNumberText(const QVariant& value)
{
    return numberText(value, QStringLiteral(","));
}

QString regionalDateText(const QVariant& value)
{
    QDateTime moment;
    if (value.typeId() == QMetaType::QDate)
        moment = QDateTime(value.toDate(), QTime(0, 0));
    else if (value.typeId() == QMetaType::QDateTime)
        moment = value.toDateTime();
    else {
        const QString text = value.toString().trimmed();
        // The text is tried as ISO date-time, then with a blank before the time, then as a date
        // alone; text none of them reads is returned trimmed.
        moment = QDateTime::fromString(text, Qt::ISODateWithMs);
        if (!moment.isValid())
            moment = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (!moment.isValid()) {
            const QDate day = QDate::fromString(text, Qt::ISODate);
            if (!day.isValid())
                return text;
            moment = QDateTime(day, QTime(0, 0));
        }
    }
    const QLocale locale;
    QString text = locale.toString(moment.date(), QLocale::ShortFormat);
    // A date-time at exactly midnight shows like a date alone; seconds are shown, milliseconds
    // never.
    if (moment.time() != QTime(0, 0))
        text += QLatin1Char(' ') + locale.toString(moment.time(), QStringLiteral("HH:mm:ss"));
    return text;
}

} // namespace varello
