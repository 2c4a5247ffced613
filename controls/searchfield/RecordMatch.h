#pragma once
// Matching the records of the search field's query, in memory: a typed text
// against the first two columns of Visualizza, a key against the key column.
// Every value is compared as a value (no filter text is ever built), so quotes
// and wildcard characters in what was typed match themselves.
#include "controls/searchfield/DescriptionColumns.h"
#include "platform/db/Recordset.h"

#include <QString>
#include <optional>

namespace txttorricerca {

// Filters the rows by the typed text. A text column keeps the rows that contain
// it (without regard to case): the first column with the text up to its first
// blank when there are several columns, else the whole text; when that keeps
// none and the second column is text too, the second column with the whole
// text. A number column keeps the rows at or above the typed number; a date
// column is not filtered. Returns the key (the key column's value as text) when
// a text search keeps exactly one row; nothing when the rows, as filtered, are
// for the operator to choose from. Throws platform::Error: 3265 for a column
// the rows lack, 13 for a text that is no number against a number column, 94
// for a Null key.
std::optional<QString> matchTyped(platform::db::Recordset& rows, const DescriptionColumns& columns,
                                  const QString& typed, const QString& keyColumn);

// Filters the rows to those whose key column equals the key: as text without
// regard to case, as a number, or as a date. Throws platform::Error 3265 for a
// missing column, 13 for a key that is no number or date against such a column.
void filterKey(platform::db::Recordset& rows, const QString& keyColumn, const QString& key);

} // namespace txttorricerca
