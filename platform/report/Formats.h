#pragma once
// How a value of a recordset is written into a report: the filters of the
// placeholders ("importo", "numero", "data", "dataora", "sino", "maiuscolo") and,
// without a filter, a form chosen by the column's type. Italian forms, by our own
// code, never the workstation's locale.
#include "platform/amount/Amount.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

namespace platform::report::formats {

bool isKnownFilter(const QString& name);

// The filter a column of that type (platform::db::FieldType) is written with when
// none is given; empty for text.
QString defaultFilter(int fieldType);

// The text of a value after the filters, in order (none: by fieldType). The first
// filter reads the value itself, the next ones the text before them. Null gives "".
// Throws platform::Error when a value cannot be read as the filter asks ("abc" as
// an amount) or a filter is unknown.
QString apply(const QVariant& value, int fieldType, const QStringList& filters);

// The readers behind the filters, shared with the spreadsheet export.
std::optional<amount::Amount> amountOf(const QVariant& value);  // Null: none; unreadable: throws
std::optional<QDateTime> dateOf(const QVariant& value);          // Null: none; unreadable: throws
bool yesOf(const QVariant& value);                                // true for any non-zero or true value

} // namespace platform::report::formats
