#pragma once
// What the comparison's changes could not make: read back from the company's
// catalogue after the changes, told to the user in words. A unique index that
// is missing because the table holds a value more than once names those values.
#include "platform/db/Connection.h"

#include <QString>
#include <QStringList>

namespace schemora {

class StructureCheck {
public:
    // catalogue: the scratch tables, the reference's catalogue in them; the
    // company's is read again here (engine: its engine text).
    StructureCheck(platform::db::Connection& catalogue, platform::db::Connection& company, const QString& engine);

    // One line for each table, column and index of the reference the company
    // still lacks; empty when it has them all. Throws platform::Error.
    QStringList missing();

private:
    QString missingIndex(const QString& table, const QString& index, const QStringList& columns, bool unique);
    // The values of the columns that more than one row holds, with how many
    // rows hold each ("1-5 (2 volte)"), at most kShownValues of them.
    QStringList repeatedValues(const QString& table, const QStringList& columns);

    platform::db::Connection& m_catalogue;
    platform::db::Connection& m_company;
    QString m_engine;
};

} // namespace schemora
