#pragma once
// Compares the two catalogues in the scratch tables and brings the company up
// to the reference in five stages: missing tables, missing columns, text
// sizes, the placeholder column's removal (also where a stopped run left it),
// missing indexes and primary keys.
// The catalogue queries run on the reference database; the changes are made by
// the company engine's steps, each ignoring its own failure.
#include "tools/schemaupgrade/DdlSteps.h"
#include "tools/schemaupgrade/Progress.h"

#include "platform/db/Connection.h"

namespace schemora {

class StructureComparison {
public:
    StructureComparison(platform::db::Connection& reference, DdlSteps& steps, Progress& progress);

    // Moves the bar from 15 to 100. Throws on a failure reading the catalogue
    // other than a query that cannot be opened (that stage then has no rows).
    void ConfrontaEApplica();

    // The catalogue queries, as the reference's engine runs them.
    static QString missingTablesQuery();
    static QString missingColumnsQuery();
    static QString sizesQuery();
    static QString missingIndexesQuery();
    // The company's tables that hold the placeholder column the reference lacks:
    // made by a run that was stopped before it removed the placeholder.
    static QString leftPlaceholdersQuery();

private:
    QList<QVariantList> rows(const QString& sql);
    void advance(int base, int span, int row, int rows);

    platform::db::Connection& m_reference;
    DdlSteps& m_steps;
    Progress& m_progress;
};

} // namespace schemora
