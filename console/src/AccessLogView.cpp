/*
 * Fills the shared view pane with one company's access log, and empties that log on request. show
 * opens the company given to it through ApriDitta before it reads accessLog, so the rows come from
 * the company just opened. empty works on ProgramState's current company instead, and reopens it
 * before it calls emptyAccessLog. The pane is shared with other views, so show sets its panel and
 * columns each time before it adds rows.
 */
#include "console/src/AccessLogView.h"

#include "console/src/ConsoleTables.h"
#include "console/src/ModuloAmministratore.h"
#include "console/src/ProgramState.h"
#include "console/src/ViewPane.h"
#include "console/src/ViewRows.h"
#include "platform/errors/Error.h"
#include "platform/ui/ErrorBox.h"

#include <QLabel>
#include <QProgressBar>
#include <QTreeWidget>

namespace amministrazione {

AccessLogView::AccessLogView(ProgramState& state, ViewPane& pane, QFrame* panel, QLabel* company, QLabel* info,
                             QProgressBar* bar, QWidget* parent)
    : m_state(state), m_pane(pane), m_panel(panel), m_company(company), m_info(info), m_bar(bar), m_parent(parent)
{
}

void AccessLogView::show(const QString& code)
{
    m_pane.showPanel(m_panel);
    m_pane.setColumns({{QStringLiteral("Utente"), 2500, 4},
                       {QStringLiteral("Accesso effettuato dal PC"), 2500, 8},
                       {QStringLiteral("Stato accesso"), 3000, 1},
                       {QStringLiteral("Data ora Accesso"), 2500, 5}});
    m_company->setText(QStringLiteral("Azienda :> ") + code);
    if (!ApriDitta(m_state, code)) {
        m_info->setText(QStringLiteral("Errore Apertura Database"));
        return;
    }
    m_info->setText(QStringLiteral("Database Aperto"));
    const platform::db::RecordsetPtr log = accessLog(m_state);
    // A missing or empty log leaves the pane with its new columns and no rows, and the bar
    // untouched.
    if (!log || log->isEmpty())
        return;
    // The maximum is one above the count, so the bar never reads full inside the loop: with 3
    // records the values run 1, 2, 3 out of 4.
    m_bar->setMaximum(log->recordCount() + 1);
    int counter = 0;
    for (log->moveFirst(); !log->eof(); log->moveNext()) {
        m_bar->setValue(++counter);
        const std::optional<QString> azione = cell(*log, "azione");
        // A Null date shows empty, and the rest of the log still shows.
        QTreeWidgetItem* item = addItem(m_pane.list(), itemText(cell(*log, "utentelogin")),
                                        {cell(*log, "NomePc"), azione, cell(*log, "data", Kind::Date)});
        // Rows whose action reads "Non abilitato" get image 13, so they stand out in the list.
        if (equalsText(azione, "Non abilitato"))
            setImage(item, 13);
    }
    // Back to zero once the log is listed, so the bar shows nothing between loads.
    m_bar->setValue(0);
}

void AccessLogView::empty()
{
    try {
        if (!confirmed(QStringLiteral("Confermi l'azzeramento del log Accessi?"), QStringLiteral("Azzeramento"),
                       platform::ui::Button::No, m_parent))
            return;
        // With no current company, or one that does not open, nothing is emptied and the pane
        // keeps its rows.
        if (!m_state.AziendaCorrente.isEmpty() && ApriDitta(m_state, m_state.AziendaCorrente)) {
            emptyAccessLog(m_state);
            m_pane.clear();
        }
    } catch (const platform::Error& e) {
        // The confirmation, the opening and the emptying all end here on error: the box has no
        // icon and names the handler.
        platform::ui::showError(e,
                                {.icon = platform::ui::Icon::None,
                                 .after = CR + CR + QStringLiteral("Errore nella sub CmdAzzeraLog_click()")},
                                m_parent);
    }
}

} // namespace amministrazione
