#pragma once
#include "platform/report/DataSet.h"
#include "platform/report/Template.h"

#include <QString>

namespace platform::report {

// The template's spreadsheet columns over the rows of its export query: a header
// row of the titles, then one row a record; amounts and numbers as number cells,
// dates as date cells. Throws platform::Error naming the file or the value.
void writeXlsx(const QString& file, const Template& report, const DataSet& data, const QString& title,
               const QString& author);

} // namespace platform::report
