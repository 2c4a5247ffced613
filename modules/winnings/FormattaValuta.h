#pragma once
#include <QString>

namespace torvincite {

// The text the amount field shows once the operator leaves it. An amount written
// with a currency ("L", "E" or the sign, in any case) is left as typed; a dot
// followed by one or two characters is the decimal point, other dots group
// thousands. A decimal amount is rounded to cents and written back ("12,5"); a
// whole one gets ",00"; an amount that cannot be read (thousands dots with a
// decimal comma, "1.234,56") leaves the field empty.
QString FormattaValuta(const QString& importo, const QString& simbolo);

} // namespace torvincite
