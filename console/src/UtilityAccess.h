#pragma once
// The code that opens the console's advanced database utilities: a number made
// from the day, month and year by the installation's own arithmetic (its
// constants are settings of Parametri/Installazione.ini, section [Amministrazione]).
#include <QDate>
#include <QString>
#include <optional>

namespace amministrazione {

// The code for that day; nothing when the installation sets no arithmetic.
std::optional<QString> utilityAccessCode(const QString& programFolder, const QDate& day);

// True when the typed text is that day's code.
bool isUtilityAccessCode(const QString& programFolder, const QDate& day, const QString& typed);

} // namespace amministrazione
