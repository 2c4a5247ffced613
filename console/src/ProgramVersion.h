#pragma once
// The running program's version, as the suite's windows show it.
#include <QString>

namespace amministrazione {

// "Ver " and the major, minor and revision numbers without leading zeros ("Ver 1.0.27").
QString Versione();

} // namespace amministrazione
