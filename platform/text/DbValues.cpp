/*
 * Handles database values in which Null is an invalid or null QVariant. isNull is the one test
 * that the Null converters and readYesNo all rely on.
 */
#include "platform/text/DbValues.h"

namespace platform::text {

bool isNull(const QVariant& value)
{
    return !value.isValid() || value.isNull();
}

QVariant NullToStr(const QVariant& value)
{
    return isNull(value) ? QVariant(QString()) : value;
}

QVariant NullToZero(const QVariant& value)
{
    return isNull(value) ? QVariant(0) : value;
}

bool readYesNo(const QVariant& value)
{
    if (isNull(value))
        return false;
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    if (value.typeId() == QMetaType::QString) {
        // A text that is neither word must read as a number in full after trimming, so "1 volta"
        // gives false while " -1 " gives true.
        const QString text = value.toString().trimmed();
        if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0
            || text.compare(QLatin1String("vero"), Qt::CaseInsensitive) == 0)
            return true;
        bool ok = false;
        const double number = text.toDouble(&ok);
        return ok && number != 0;
    }
    return value.toDouble() != 0;
}

} // namespace platform::text
