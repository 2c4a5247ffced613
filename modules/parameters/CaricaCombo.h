#pragma once
// Fills a list from one column of a recordset.
#include "platform/db/Recordset.h"

#include <QString>

class QComboBox;

namespace torparametri {

// When the rows are not empty: empties the list and adds the column's value of
// each row in their order (a Null value is passed over), with no entry chosen.
// No rows: the list stays as it was. Throws platform::Error when the column is not there.
void CaricaCombo(const platform::db::RecordsetPtr& righe, const QString& campo, QComboBox* lista);

} // namespace torparametri
