/*
 * Maps a column's field type code to the way the search field compares it, and parses what the
 * operator typed into a number. Codes that are not listed fall through to text comparison. The
 * numeric parse accepts either a decimal comma or a decimal point, but not both styles in one
 * text.
 */
#include "controls/searchfield/FieldKind.h"

#include "platform/db/Field.h"

#include <cmath>

namespace txttorricerca {

namespace {

// Date codes the database layer does not hand out itself (it gives 7 for all).
constexpr int kDbDate = 133;
// These follow kDbDate and are matched with it in fieldKind.
constexpr int kDbTime = 134;
constexpr int kDbTimeStamp = 135;

} // namespace

FieldKind fieldKind(int type)
{
    namespace FieldType = platform::db::FieldType;
    switch (type) {
    case FieldType::Currency:
    case FieldType::Decimal:
    case FieldType::Double:
    case FieldType::Integer:
    case FieldType::Numeric:
        return FieldKind::Number;
    case FieldType::Date:
    case kDbDate:
    case kDbTime:
    case kDbTimeStamp:
        return FieldKind::Date;
    default:
        return FieldKind::Text;
    }
}

// Examples: " 1,5 " gives 1.5, "1.5" gives 1.5, and "1.234,5" keeps its comma and so yields
// nothing.
std::optional<double> typedNumber(const QString& text)
{
    QString number = text.trimmed();
    // A comma is read as the decimal point only when no point is present, so a mixed text is not
    // rewritten into a different number.
    if (!number.contains(QLatin1Char('.')))
        number.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double value = number.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace txttorricerca
