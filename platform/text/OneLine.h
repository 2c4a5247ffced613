#pragma once
#include <QString>

namespace platform::text {

// The text as one line of a log: every control character (line feeds, carriage
// returns, tabs), line or paragraph separator and invisible format character
// (such as a right-to-left override) becomes a blank, so that a value from a
// row or an error text can neither start a line of its own nor turn round what
// a reader of the log sees.
QString oneLine(const QString& text);

} // namespace platform::text
