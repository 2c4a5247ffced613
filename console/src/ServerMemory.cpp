/*
 * Parses a typed memory answer into whole megabytes, and leaves the batch text to the SQL Server
 * dialect.
 */
#include "console/src/ServerMemory.h"

#include "platform/db/Dialect.h"

#include <QRegularExpression>

#include <cmath>
#include <limits>

namespace amministrazione {

std::optional<int> readMegabytes(const QString& answer)
{
    // The pattern is sign, whole digits, then an optional comma part. Both digit parts may be
    // empty, so a lone "," or "-" matches and is refused just below.
    static const QRegularExpression number(QStringLiteral("^([+-]?)([0-9]*)(?:,([0-9]*))?$"));
    QString text = answer.trimmed();
    text.replace(QLatin1Char('.'), QLatin1Char(','));
    const QRegularExpressionMatch parts = number.match(text);
    if (!parts.hasMatch() || (parts.captured(2).isEmpty() && parts.captured(3).isEmpty()))
        return std::nullopt;
    const bool negative = parts.captured(1) == QLatin1String("-");
    const QString whole = parts.captured(2);
    // Digits only: the value is at most the whole part plus one, and the server's
    // setting is a 32-bit integer.
    QString significant = whole;
    // Leading zeros are stripped so the 18-digit guard counts only significant digits:
    // "0000000000000000000004096" still parses as 4096.
    while (significant.size() > 1 && significant.startsWith(QLatin1Char('0')))
        significant.remove(0, 1);
    if (significant.isEmpty())
        significant = QStringLiteral("0");
    bool fits = false;
    const qlonglong magnitude = significant.size() <= 18 ? significant.toLongLong(&fits) : 0;
    if (!fits)
        return std::nullopt;
    // Only a non-zero fraction counts, and only for negatives: -1,0 stays -1, -1,01 becomes -2,
    // and 4096,9 stays 4096.
    const bool fraction = parts.captured(3).contains(QRegularExpression(QStringLiteral("[1-9]")));
    // Rounded down: -1,5 gives -2.
    const qlonglong megabytes = negative ? -magnitude - (fraction ? 1 : 0) : magnitude;
    // For example, 2147483648 fits the long long but is refused here.
    if (megabytes > std::numeric_limits<int>::max() || megabytes < std::numeric_limits<int>::min())
        return std::nullopt;
    return int(megabytes);
}

QString serverMemoryBatch(int megabytes, const QString& companyDatabase)
{
    return platform::db::Dialect::forEngine(platform::db::Engine::SqlServer)->serverMemoryBatch(megabytes, companyDatabase);
}

} // namespace amministrazione
