/*
 * A proxy that hides rows whose display text lacks the filter text and sorts by the source's
 * EditRole values. With a column set, only that source column is checked; with column -1, each
 * searchable column is checked. Until setSearchableColumns is called, every column is searchable.
 * Each setter re-runs the filter through invalidateFilter.
 */
#include "platform/search/RowFilterModel.h"


namespace platform::search {

RowFilterModel::RowFilterModel(QObject* parent) : QSortFilterProxyModel(parent)
{
    // RecordsetTableModel gives decimal amounts as doubles under EditRole, so amounts sort as
    // numbers.
    setSortRole(Qt::EditRole);
}

void RowFilterModel::setText(const QString& text)
{
    if (text == m_text)
        return;
    m_text = text;
    invalidateFilter();
}

void RowFilterModel::setColumn(int sourceColumn)
{
    if (sourceColumn == m_column)
        return;
    m_column = sourceColumn;
    invalidateFilter();
}

void RowFilterModel::setSearchableColumns(const QSet<int>& sourceColumns)
{
    m_searchable = sourceColumns;
    // From here on, only the listed columns are searched. With an empty set and no single column
    // chosen, any non-empty text hides every row.
    m_allSearchable = false;
    invalidateFilter();
}

bool RowFilterModel::matches(int sourceRow, int sourceColumn, const QModelIndex& sourceParent) const
{
    // Matching uses the displayed text, so amounts are searched in the grid's form, "1250,50", not
    // the engine's "1250.5000".
    const QString cell = sourceModel()->index(sourceRow, sourceColumn, sourceParent).data(Qt::DisplayRole).toString();
    return cell.contains(m_text, Qt::CaseInsensitive);
}

bool RowFilterModel::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    if (m_text.isEmpty())
        return true;
    // A chosen column is matched even when it is not in the searchable set.
    if (m_column >= 0)
        return matches(sourceRow, m_column, sourceParent);
    const int columns = sourceModel()->columnCount(sourceParent);
    for (int column = 0; column < columns; ++column) {
        if ((m_allSearchable || m_searchable.contains(column)) && matches(sourceRow, column, sourceParent))
            return true;
    }
    return false;
}

bool RowFilterModel::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    const QVariant a = left.data(Qt::EditRole);
    const QVariant b = right.data(Qt::EditRole);
    // Null sorts before every value.
    const bool aNull = !a.isValid() || a.isNull();
    const bool bNull = !b.isValid() || b.isNull();
    // Two nulls compare equal, so neither one is less.
    if (aNull || bNull)
        return aNull && !bNull;
    if (a.typeId() == QMetaType::QString && b.typeId() == QMetaType::QString)
        return a.toString().compare(b.toString(), Qt::CaseInsensitive) < 0;
    // Unordered results, such as values of types QVariant cannot compare, fall back to text order.
    const QPartialOrdering order = QVariant::compare(a, b);
    if (order == QPartialOrdering::Less)
        return true;
    if (order == QPartialOrdering::Greater || order == QPartialOrdering::Equivalent)
        return false;
    return a.toString().compare(b.toString(), Qt::CaseInsensitive) < 0;
}

} // namespace platform::search
