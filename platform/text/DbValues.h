#pragma once
// Values read from a database row or a setting: Null is an invalid or null QVariant.
#include <QVariant>

namespace platform::text {

// True for a database Null.
bool isNull(const QVariant& value);
// "" for a Null value, else the value unchanged.
QVariant NullToStr(const QVariant& value);
// 0 for a Null value, else the value unchanged.
QVariant NullToZero(const QVariant& value);
// A yes/no value (a yes/no or number column, a setting's text): true for true,
// a non-zero number and the texts "true" and "vero" (any letter case, blanks
// around ignored) or a text that reads as a non-zero number; false for the
// rest, Null included.
bool readYesNo(const QVariant& value);

} // namespace platform::text
