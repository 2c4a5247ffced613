#pragma once
#include <QString>

namespace platform::report {

// True when the text is exactly one SELECT statement: it starts with SELECT and
// nothing but blanks and comments follows a ";" (quotes, brackets and comments
// are skipped while looking).
bool isSingleSelect(const QString& sql);

} // namespace platform::report
