/*
 * Carries out each comparison step by asking DdlText for the statement text and passing it to the
 * executor. The referenced DdlText must outlive this object.
 */
#include "tools/schemaupgrade/TextDdlSteps.h"

namespace schemora {

TextDdlSteps::TextDdlSteps(const DdlText& ddl, Executor executor)
    : m_ddl(ddl)
    , m_execute(std::move(executor))
{
}

bool TextDdlSteps::createTable(const QString& table, const QList<ReferenceColumn>&)
{
    m_execute(m_ddl.createTable(table));
    // The columns are ignored and false is returned, so the comparison adds every column of the
    // new table in stage B.
    return false;
}

void TextDdlSteps::addColumn(const QString& table, const ReferenceColumn& column)
{
    m_execute(m_ddl.addColumn(table, column));
}

void TextDdlSteps::widenColumns(const QString& table, const QList<Widening>& columns)
{
    for (const Widening& a : columns) {
        // For example, a column with size 80 and current size 80 gets no statement when
        // onlyWhenWider is set. Otherwise each column gets its own statement.
        if (m_ddl.onlyWhenWider() && a.size <= a.currentSize)
            continue;
        m_execute(m_ddl.widenColumn(table, a.column, a.type, a.size, a.scale));
    }
}

void TextDdlSteps::dropPlaceholder(const QString& table) { m_execute(m_ddl.dropPlaceholder(table)); }

void TextDdlSteps::createIndex(const QString& table, const QString& index, const QStringList& columns,
                               bool primaryKey, bool unique)
{
    m_execute(m_ddl.createIndex(table, index, columns, primaryKey, unique));
}

} // namespace schemora
