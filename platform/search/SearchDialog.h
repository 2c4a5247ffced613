#pragma once
// The search window's dialog: the rows of a recordset in a grid, the saved views
// of its view name, a filter bar and a status bar; accepting it chooses the
// current row.
#include "platform/db/Recordset.h"
#include "platform/search/SavedView.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QStatusBar;
class QTableView;
class QToolBar;
class QWidget;

namespace platform::search {

class RecordsetTableModel;
class RowFilterModel;

class SearchDialog : public QDialog {
    Q_OBJECT

public:
    struct Options {
        QString caption;
        QString modulo;        // view name
        QString user;          // operator whose views apply
        QString campoRicerca;  // column whose value is chosen
        bool statusBar = true;
        bool toolbar = true;
        bool filterBar = true;
        bool maximized = false;
    };

    SearchDialog(const platform::db::RecordsetPtr& rows, const platform::db::RecordsetPtr& views,
               const Options& options, QWidget* parent = nullptr);
    ~SearchDialog() override;

    // Value of CampoRicerca in the current row; empty when no row is current or
    // the rows have no such column.
    QString currentValue() const;
    // 0: every column; 1..n: the saved views in order.
    void applyView(int index);
    int viewCount() const { return static_cast<int>(m_views.size()); }
    // Columns the grid shows, in the order shown.
    QStringList visibleColumns() const;
    // Makes a row of the grid (as filtered and sorted) current.
    void setCurrentRow(int row);
    int visibleRowCount() const;

    RecordsetTableModel* model() const { return m_model; }
    RowFilterModel* filter() const { return m_filter; }
    QTableView* grid() const { return m_grid; }

private:
    void buildFilterColumns();
    void keepCurrentRow();
    void updateStatus();

    Options m_options;
    QList<SavedView> m_views;
    RecordsetTableModel* m_model = nullptr;
    RowFilterModel* m_filter = nullptr;
    QTableView* m_grid = nullptr;
    QToolBar* m_toolbar = nullptr;
    QComboBox* m_viewCombo = nullptr;
    QWidget* m_filterBar = nullptr;
    QComboBox* m_filterColumn = nullptr;
    QLineEdit* m_filterText = nullptr;
    QStatusBar* m_statusBar = nullptr;
};

} // namespace platform::search
