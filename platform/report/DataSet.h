#pragma once
// The rows a report shows: the template's queries run on its data file, opened
// read-only. The file is closed once the rows are read.
#include "platform/db/Recordset.h"
#include "platform/report/Template.h"

#include <QHash>
#include <QString>

namespace platform::report {

class DataSet {
public:
    DataSet() = default;
    // Runs every query of the template on the file. Throws platform::Error naming
    // the file (missing, locked, not a database) or the query that failed.
    DataSet(const Template& report, const QString& dataFile);

    // The rows of a query (name without regard to case); null when unknown.
    db::Recordset* rows(const QString& query) const;

private:
    QHash<QString, db::RecordsetPtr> m_rows; // by lower-case name
};

} // namespace platform::report
