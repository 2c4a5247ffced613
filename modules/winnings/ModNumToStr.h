#pragma once
#include "platform/amount/Amount.h"

#include <QString>

namespace torvincite {

// An amount in Italian words, as on cheques: the whole euros as one run-together
// word, the separator and the two-digit cents; 1500 with "/" is
// "millecinquecento/00", 0,5 is "/50", -12 is "- dodici/00", 0 is "zero/00".
// Whole parts past 15 digits are written in figures.
QString NumToStr(platform::amount::Amount importo, const QString& separatore);

// The words of a whole number, run together ("ventitre", "centootto",
// "unmilionemille"); empty for 0 and below.
QString NumToStrIntero(qint64 n);

} // namespace torvincite
