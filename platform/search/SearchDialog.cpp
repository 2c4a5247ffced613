/*
 * Builds the search dialog: the recordset is cached in a RecordsetTableModel, filtered and sorted
 * by a RowFilterModel, and shown in a QTableView. In the toolbar combo, item 0 is all columns and
 * item i is m_views[i - 1]. applyView reorders and hides header sections, limits the filter's
 * searchable columns, rebuilds the filter column combo and keeps a current row. The filter bar
 * sets the proxy's text and column. The Seleziona button or an activated row accepts the dialog,
 * and currentValue then reads CampoRicerca from the source row behind the current index.
 */
#include "platform/search/SearchDialog.h"

#include "platform/search/RecordsetTableModel.h"
#include "platform/search/RowFilterModel.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

namespace platform::search {

SearchDialog::SearchDialog(const platform::db::RecordsetPtr& rows, const platform::db::RecordsetPtr& views,
                       const Options& options, QWidget* parent)
    : QDialog(parent), m_options(options)
{
    setObjectName(QStringLiteral("SearchDialog"));
    setWindowTitle(options.caption);
    setSizeGripEnabled(true);

    // Views are read before the combo is filled, so combo item i + 1 is m_views[i].
    m_views = SavedView::read(views, options.modulo, options.user);
    m_model = new RecordsetTableModel(rows, this);
    m_filter = new RowFilterModel(this);
    m_filter->setSourceModel(m_model);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 0);

    m_toolbar = new QToolBar(this);
    m_toolbar->setObjectName(QStringLiteral("Toolbar"));
    m_toolbar->addWidget(new QLabel(QStringLiteral("Vista: "), m_toolbar));
    m_viewCombo = new QComboBox(m_toolbar);
    m_viewCombo->setObjectName(QStringLiteral("cmbVista"));
    m_viewCombo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_viewCombo->addItem(QStringLiteral("Tutte le colonne"));
    for (const SavedView& view : m_views)
        m_viewCombo->addItem(view.title);
    m_toolbar->addWidget(m_viewCombo);
    m_toolbar->setVisible(options.toolbar);
    layout->addWidget(m_toolbar);

    m_filterBar = new QWidget(this);
    m_filterBar->setObjectName(QStringLiteral("FilterBar"));
    auto* filterLayout = new QHBoxLayout(m_filterBar);
    filterLayout->setContentsMargins(0, 0, 0, 0);
    filterLayout->addWidget(new QLabel(QStringLiteral("Filtro:"), m_filterBar));
    m_filterColumn = new QComboBox(m_filterBar);
    m_filterColumn->setObjectName(QStringLiteral("cmbCampoFiltro"));
    m_filterColumn->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    filterLayout->addWidget(m_filterColumn);
    m_filterText = new QLineEdit(m_filterBar);
    m_filterText->setObjectName(QStringLiteral("txtFiltro"));
    m_filterText->setPlaceholderText(QStringLiteral("testo contenuto"));
    m_filterText->setClearButtonEnabled(true);
    filterLayout->addWidget(m_filterText, 1);
    m_filterBar->setVisible(options.filterBar);
    layout->addWidget(m_filterBar);

    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("grdRighe"));
    m_grid->setModel(m_filter);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setAlternatingRowColors(true);
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 6);
    m_grid->horizontalHeader()->setSectionsMovable(true);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    // This is set before sorting is enabled, because enabling sorting sorts by the indicator's
    // section, and -1 names no column.
    m_grid->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder); // keep the query's order
    m_grid->setSortingEnabled(true);
    layout->addWidget(m_grid, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* choose = new QPushButton(QStringLiteral("&Seleziona"), this);
    choose->setObjectName(QStringLiteral("CmdSeleziona"));
    choose->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("&Annulla"), this);
    cancel->setObjectName(QStringLiteral("CmdAnnulla"));
    buttons->addWidget(choose);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);

    m_statusBar = new QStatusBar(this);
    m_statusBar->setObjectName(QStringLiteral("StatusBar"));
    m_statusBar->setSizeGripEnabled(false);
    m_statusBar->setVisible(options.statusBar);
    layout->addWidget(m_statusBar);

    connect(choose, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Activating a row accepts the dialog just as Seleziona does.
    connect(m_grid, &QTableView::activated, this, &QDialog::accept);
    connect(m_viewCombo, &QComboBox::currentIndexChanged, this, &SearchDialog::applyView);
    connect(m_filterText, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_filter->setText(text);
        keepCurrentRow();
        updateStatus();
    });
    connect(m_filterColumn, &QComboBox::currentIndexChanged, this, [this](int) {
        // The item data is a source column index, or -1 for Tutti i campi.
        m_filter->setColumn(m_filterColumn->currentData().toInt());
        keepCurrentRow();
        updateStatus();
    });

    resize(900, 560);
    if (options.maximized)
        setWindowState(windowState() | Qt::WindowMaximized);

    // The operator's saved view, when there is one, is what the window opens on.
    applyView(m_views.isEmpty() ? 0 : 1);
    // Column widths are fitted once, after the first view has fixed which columns show.
    m_grid->resizeColumnsToContents();
    m_grid->setFocus();
}

SearchDialog::~SearchDialog() = default;

void SearchDialog::applyView(int index)
{
    // Valid indices run from 0 to the number of saved views.
    if (index < 0 || index > m_views.size())
        return;
    if (m_viewCombo->currentIndex() != index) {
        // Signals are blocked so this programmatic change does not call applyView again through
        // currentIndexChanged.
        const QSignalBlocker blocker(m_viewCombo);
        m_viewCombo->setCurrentIndex(index);
    }
    QHeaderView* header = m_grid->horizontalHeader();
    const int columns = m_model->columnCount();
    // Every section goes back to its logical position first. Each view thus starts from the
    // model's order, undoing the previous view's moves and the operator's drags.
    for (int column = 0; column < columns; ++column)
        header->moveSection(header->visualIndex(column), column);
    QSet<int> shown;
    if (index == 0) {
        for (int column = 0; column < columns; ++column) {
            m_grid->setColumnHidden(column, false);
            shown.insert(column);
        }
    } else {
        int visual = 0;
        for (const QString& name : m_views.at(index - 1).columns) {
            const int column = m_model->columnIndex(name);
            // Unknown names and repeats are skipped. Names match without regard to case, so
            // "Nome;nome" shows Nome once.
            if (column < 0 || shown.contains(column))
                continue;
            shown.insert(column);
            // Named columns move to the front in the view's order. The others are hidden below but
            // keep their relative places.
            header->moveSection(header->visualIndex(column), visual++);
        }
        // A view that names none of these rows' columns would leave an empty grid.
        if (shown.isEmpty()) {
            for (int column = 0; column < columns; ++column)
                shown.insert(column);
        }
        for (int column = 0; column < columns; ++column)
            m_grid->setColumnHidden(column, !shown.contains(column));
    }
    // Tutti i campi then searches only the columns the view shows.
    m_filter->setSearchableColumns(shown);
    buildFilterColumns();
    keepCurrentRow();
    updateStatus();
}

QStringList SearchDialog::visibleColumns() const
{
    QStringList names;
    const QHeaderView* header = m_grid->horizontalHeader();
    for (int visual = 0; visual < header->count(); ++visual) {
        const int column = header->logicalIndex(visual);
        if (!header->isSectionHidden(column))
            names.append(m_model->columnName(column));
    }
    return names;
}

void SearchDialog::buildFilterColumns()
{
    // Signals are blocked while the items change, so the proxy's column is set once, directly, at
    // the end.
    const QSignalBlocker blocker(m_filterColumn);
    // The previous choice is kept by source column, so it survives the rebuild when that column is
    // still visible; otherwise the combo falls back to Tutti i campi.
    const int previous = m_filterColumn->currentData().isValid() ? m_filterColumn->currentData().toInt() : -1;
    m_filterColumn->clear();
    m_filterColumn->addItem(QStringLiteral("Tutti i campi"), -1);
    for (const QString& name : visibleColumns())
        m_filterColumn->addItem(name, m_model->columnIndex(name));
    const int again = m_filterColumn->findData(previous);
    m_filterColumn->setCurrentIndex(again < 0 ? 0 : again);
    m_filter->setColumn(m_filterColumn->currentData().toInt());
}

void SearchDialog::keepCurrentRow()
{
    // An existing current index is left alone. Only when there is none, and some row is visible,
    // does the first row become current.
    if (m_grid->currentIndex().isValid() || m_filter->rowCount() == 0)
        return;
    setCurrentRow(0);
}

void SearchDialog::setCurrentRow(int row)
{
    if (row < 0 || row >= m_filter->rowCount())
        return;
    int column = 0;
    // Picks the first unhidden column in model order, falling back to 0 when every column is
    // hidden.
    while (column < m_model->columnCount() && m_grid->isColumnHidden(column))
        ++column;
    m_grid->setCurrentIndex(m_filter->index(row, column < m_model->columnCount() ? column : 0));
}

int SearchDialog::visibleRowCount() const
{
    return m_filter->rowCount();
}

QString SearchDialog::currentValue() const
{
    const QModelIndex current = m_grid->currentIndex();
    // CampoRicerca is found among the cached columns without regard to case and need not be shown.
    // With no current row, or no such column, the answer is empty.
    const int column = m_model->columnIndex(m_options.campoRicerca);
    if (!current.isValid() || column < 0)
        return {};
    // The proxy row is mapped back to the source, since sorting and filtering reorder rows.
    const QVariant value = m_model->value(m_filter->mapToSource(current).row(), column);
    return value.isValid() && !value.isNull() ? value.toString() : QString();
}

void SearchDialog::updateStatus()
{
    // Shows visible rows over cached rows, for example "Righe visualizzate: 3 di 120" after
    // filtering.
    m_statusBar->showMessage(
        QStringLiteral("Righe visualizzate: %1 di %2").arg(m_filter->rowCount()).arg(m_model->rowCount()));
}

} // namespace platform::search
