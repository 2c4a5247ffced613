#pragma once
#include <QString>

namespace torvincite {

// The text the amount field shows once the operator leaves it. An amount written
// with a currency ("L", "E" or the sign, in any case) is left as typed; a dot
// followed by one or two characters is the decimal point, other dots group
// thousands, also before a decimal comma ("12.345,67"). A decimal amount is
// rounded to cents and written back ("12,5"); a whole one gets ",00"; an amount
// that cannot be read ("1.2,5", "1,5,3") gives the empty text, which the form
// never writes into the field.
QString FormattaValuta(const QString& importo, const QString& simbolo);

} // namespace torvincite
