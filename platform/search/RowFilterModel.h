#pragma once
// The search window's filter bar: keeps the rows whose text contains the typed
// text, without regard to case, in one column or in any of the columns shown.
#include <QSet>
#include <QSortFilterProxyModel>

namespace platform::search {

class RowFilterModel : public QSortFilterProxyModel {
    Q_OBJECT

public:
    explicit RowFilterModel(QObject* parent = nullptr);

    void setText(const QString& text);
    QString text() const { return m_text; }
    // -1: every column in the searchable set.
    void setColumn(int sourceColumn);
    void setSearchableColumns(const QSet<int>& sourceColumns);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    bool matches(int sourceRow, int sourceColumn, const QModelIndex& sourceParent) const;

    QString m_text;
    int m_column = -1;
    QSet<int> m_searchable;
    bool m_allSearchable = true;
};

} // namespace platform::search
