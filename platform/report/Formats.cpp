/*
 * Turns recordset values into Italian report text. apply() runs the named filters in order through
 * one(), and each filter's output becomes the next one's input; with no filters it picks one from
 * the column type. The readers amountOf, dateOf and yesOf accept native values and text, and
 * amountOf also accepts the Italian text an earlier filter wrote, so a chain can pass text on to
 * an amount filter.
 */
#include "platform/report/Formats.h"

#include "platform/db/Field.h"
#include "platform/errors/Error.h"

namespace platform::report::formats {

namespace {

const QStringList& filterNames()
{
    static const QStringList names = {QStringLiteral("importo"), QStringLiteral("numero"),  QStringLiteral("data"),
                                      QStringLiteral("dataora"), QStringLiteral("sino"),    QStringLiteral("maiuscolo")};
    return names;
}

// Writes value as exactly that many decimal digits, zero-padded on the left, filling from the last
// digit; e.g. 7 with 2 digits gives "07". Callers pass 2 or 4, which fit the four-slot buffer.
void appendDigits(QString& text, int value, int digits)
{
    char16_t out[4];
    for (int i = digits - 1; i >= 0; --i, value /= 10)
        out[i] = char16_t(u'0' + value % 10);
    text.append(reinterpret_cast<const QChar*>(out), digits);
}

// dd/MM/yyyy, with HH:mm:ss when the time is not midnight; written digit by
// digit, as a register writes thousands of them.
QString dateText(const QDateTime& d, bool withTime)
{
    const QDate day = d.date();
    const QTime time = d.time();
    // A year outside 0..9999 does not fit four digits, so Qt formats it instead, without the time.
    if (day.year() < 0 || day.year() > 9999)
        return day.toString(QStringLiteral("dd/MM/yyyy"));
    QString text;
    text.reserve(19);
    appendDigits(text, day.day(), 2);
    text += u'/';
    appendDigits(text, day.month(), 2);
    text += u'/';
    appendDigits(text, day.year(), 4);
    // A midnight time is taken as no time, so a date-only value under dataora prints just
    // dd/MM/yyyy.
    if (withTime && time != QTime(0, 0)) {
        text += u' ';
        appendDigits(text, time.hour(), 2);
        text += u':';
        appendDigits(text, time.minute(), 2);
        text += u':';
        appendDigits(text, time.second(), 2);
    }
    return text;
}

QString one(const QString& filter, const QVariant& value)
{
    if (filter == u"importo") {
        const auto a = amountOf(value);
        // importo forces two decimals, while numero keeps the amount's own. Both give "" when
        // amountOf reports no value.
        return a ? a->toItalian(2) : QString();
    }
    if (filter == u"numero") {
        const auto a = amountOf(value);
        return a ? a->toItalian() : QString();
    }
    if (filter == u"data" || filter == u"dataora") {
        const auto d = dateOf(value);
        return d ? dateText(*d, filter == u"dataora") : QString();
    }
    // Any false value gives "", not a word for no.
    if (filter == u"sino")
        return yesOf(value) ? QStringLiteral("Si") : QString();
    if (filter == u"maiuscolo")
        return value.isNull() ? QString() : value.toString().toUpper();
    // An unknown name stops the whole write, not just this value.
    throw Error(Error::InvalidProcedureCall, QStringLiteral("filtro sconosciuto \"%1\"").arg(filter));
}

} // namespace

bool isKnownFilter(const QString& name) { return filterNames().contains(name); }

// Currency, decimal and numeric columns print as money, dates through dataora and booleans through
// sino. Other numeric types use numero, and text or any other type gets "", which makes apply()
// print the raw string.
QString defaultFilter(int fieldType)
{
    switch (fieldType) {
    case db::FieldType::Currency: case db::FieldType::Decimal: case db::FieldType::Numeric:
        return QStringLiteral("importo");
    case db::FieldType::Date:
        return QStringLiteral("dataora");
    case db::FieldType::Boolean:
        return QStringLiteral("sino");
    default:
        return db::FieldType::isNumeric(fieldType) ? QStringLiteral("numero") : QString();
    }
}

QString apply(const QVariant& value, int fieldType, const QStringList& filters)
{
    if (value.isNull())
        return {};
    // Copied so that the default filter can be appended without touching the caller's list.
    QStringList chain = filters;
    if (chain.isEmpty()) {
        const QString byType = defaultFilter(fieldType);
        if (byType.isEmpty())
            return value.toString();
        chain.append(byType);
    }
    QVariant current = value;
    // Each result is a QString, so from the second filter on the input is text. For example,
    // numero then importo writes the Italian number, and importo reads it back through
    // fromItalianText.
    for (const QString& f : chain)
        current = one(f, current);
    return current.toString();
}

std::optional<amount::Amount> amountOf(const QVariant& value)
{
    if (value.isNull())
        return std::nullopt;
    // A bool counts as 1 or 0: fromCents(100) is one whole unit.
    if (value.typeId() == QMetaType::Bool)
        return amount::Amount::fromCents(value.toBool() ? 100 : 0);
    auto a = amount::Amount::fromVariant(value);
    if (!a && value.typeId() == QMetaType::QString)
        a = amount::Amount::fromItalianText(value.toString()); // the text of an earlier filter
    if (!a)
        throw Error(Error::TypeMismatch, QStringLiteral("il valore \"%1\" non è un numero").arg(value.toString()));
    return a;
}

std::optional<QDateTime> dateOf(const QVariant& value)
{
    if (value.isNull())
        return std::nullopt;
    QDateTime d;
    switch (value.typeId()) {
    case QMetaType::QDateTime:
        d = value.toDateTime();
        break;
    case QMetaType::QDate:
        d = QDateTime(value.toDate(), QTime(0, 0));
        break;
    default: {
        const QString text = value.toString().trimmed();
        // The day and time as written, kept in UTC: only they are printed, and a
        // local time would look the zone up for every value.
        const QDate day = text.size() >= 10 ? QDate::fromString(QStringView(text).left(10), Qt::ISODate) : QDate();
        // The first ten characters must form an ISO day. Exactly ten characters is a date at
        // midnight UTC; with more, a T or space at index 10 adds a time read from index 11. Only
        // longer texts reach text[10].
        if (day.isValid() && text.size() == 10)
            d = QDateTime(day, QTime(0, 0), Qt::UTC);
        else if (day.isValid() && (text[10] == u'T' || text[10] == u' ')) {
            const QTime time = QTime::fromString(QStringView(text).mid(11), Qt::ISODateWithMs);
            if (time.isValid())
                d = QDateTime(day, time, Qt::UTC);
        }
        // The fallbacks run in order: ISO with its offset, an ISO date alone, then dd/MM/yyyy. The
        // last two start at midnight local time.
        if (!d.isValid())
            d = QDateTime::fromString(text, Qt::ISODate); // with its offset
        if (!d.isValid())
            d = QDateTime(QDate::fromString(text, Qt::ISODate), QTime(0, 0));
        if (!d.isValid())
            d = QDateTime(QDate::fromString(text, QStringLiteral("dd/MM/yyyy")), QTime(0, 0));
        break;
    }
    }
    if (!d.isValid())
        throw Error(Error::TypeMismatch, QStringLiteral("il valore \"%1\" non è una data").arg(value.toString()));
    return d;
}

bool yesOf(const QVariant& value)
{
    if (value.isNull())
        return false;
    // Text counts as yes for si or true in any letter case, or for a decimal text whose amount has
    // non-zero cents; unreadable text gives false.
    if (value.typeId() == QMetaType::QString) {
        const QString s = value.toString().trimmed();
        if (s.compare(QLatin1String("si"), Qt::CaseInsensitive) == 0
            || s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            return true;
        const auto a = amount::Amount::fromDecimalText(s);
        return a && a->cents() != 0;
    }
    // Other types go by their numeric value, and a variant that cannot convert gives 0, so false.
    return value.toDouble() != 0;
}

} // namespace platform::report::formats
