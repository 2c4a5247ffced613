#pragma once
#include "platform/report/DataSet.h"
#include "platform/report/Template.h"

#include "platform/paths/DataAccess.h"

#include <QString>

#include <optional>

namespace platform::report {

// The template's spreadsheet columns over the rows of its export query: a header
// row of the titles, then one row a record; amounts and numbers as number cells,
// dates as date cells. Throws platform::Error naming the file or the value, or
// why the workbook is not whole; no file is then left.
void writeXlsx(const QString& file, const Template& report, const DataSet& data, const QString& title,
               const QString& author, const std::optional<paths::DataAccess>& access = {});

} // namespace platform::report
