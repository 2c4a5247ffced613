#pragma once
#include <QString>

namespace fondaria {

// The company code, name and database name made from the typed name: every
// character but a-z, A-Z, 0-9 and "_" becomes "_", then every "__" becomes "_"
// until none is left. Leading and trailing "_" stay ("Nuova Ditta!" ->
// "Nuova_Ditta_").
QString safeCompanyName(const QString& typed);

// A usable name: more than one character after trimming.
bool isValidCompanyName(const QString& safeName);

} // namespace fondaria
