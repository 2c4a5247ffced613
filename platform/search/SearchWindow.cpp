#include "platform/search/SearchWindow.h"

#include "platform/search/SearchDialog.h"

#include <QApplication>
#include <QPointer>

namespace platform::search {

SearchWindow::SearchWindow(QObject* parent) : QObject(parent) {}

SearchWindow::~SearchWindow() = default;

SearchDialog* SearchWindow::createWindow(QWidget* parent) const
{
    SearchDialog::Options options;
    options.caption = m_caption;
    options.modulo = m_modulo;
    options.user = m_user;
    options.campoRicerca = m_campoRicerca;
    options.statusBar = m_statusBar != 0;
    options.toolbar = m_toolbar != 0;
    options.filterBar = m_filterBar != 0;
    options.maximized = m_windowsState == 2;
    return new SearchDialog(m_rows, m_views, options, parent);
}

void SearchWindow::Ricerca()
{
    m_risposta.clear();
    // Parent: the window that is active, so the dialog stays above it.
    // Guarded: the parent may close (and delete it) while it is open.
    QPointer<SearchDialog> window = createWindow(QApplication::activeWindow());
    m_window = window;
    const int result = window->exec();
    m_window = nullptr;
    if (!window)
        return;
    if (result == QDialog::Accepted)
        m_risposta = window->currentValue();
    delete window;
}

} // namespace platform::search
