/*
 * Shows whether an update run is recorded as open, lets the operator delete that record to unlock
 * it, and starts the updater. show and unlock both read the run through updateRun. unlock reads it
 * again after confirmation, so a run already cleared by another operator is reported instead of
 * deleted.
 */
#include "console/src/UpdateView.h"

#include "console/src/ConsoleLauncher.h"
#include "console/src/ConsoleTables.h"
#include "console/src/ProgramState.h"
#include "console/src/ViewPane.h"
#include "console/src/ViewRows.h"
#include "platform/errors/Error.h"

#include <QLabel>
#include <QTreeWidget>

namespace amministrazione {

namespace {

using platform::ui::Button;
using platform::ui::Icon;
using platform::ui::MsgBox;

} // namespace

UpdateView::UpdateView(ProgramState& state, ViewPane& pane, QFrame* panel, QLabel* status, QLabel* advice,
                       QWidget* parent, std::function<void()> showAgain)
    : m_state(state), m_pane(pane), m_panel(panel), m_status(status), m_advice(advice), m_parent(parent),
      m_showAgain(std::move(showAgain))
{
}

void UpdateView::show()
{
    const platform::db::RecordsetPtr run = updateRun(m_state);
    m_pane.setColumns({{QStringLiteral("Stato"), 2000, 1},
                       {QStringLiteral("Data aggiornamento"), 2500, 4},
                       {QStringLiteral("Orario"), 1500, 0},
                       {QStringLiteral("Descrizione"), 5000, 0}});
    // A null run, after the opener's box, leaves the labels as they were; an empty run reports
    // that no update is active.
    if (run && !run->isEmpty()) {
        run->moveFirst();
        addItem(m_pane.list(), QStringLiteral("Aggiornamento aperto "),
                {cell(*run, "idData", Kind::Date), cell(*run, "Orario"), cell(*run, "descrizione")});
        m_status->setText(QStringLiteral("Tidewell aperto"));
        m_advice->setText(QStringLiteral("In caso di errore cliccare su Sblocca Aggiornamento"));
    } else if (run) {
        m_status->setText(QStringLiteral("Nessun Update attivo"));
        m_advice->setText(QStringLiteral("Situazione corretta"));
    }
    // The panel is shown last, after the columns, row and labels are in place.
    m_pane.showPanel(m_panel);
}

void UpdateView::unlock()
{
    const QString confirmTitle = QStringLiteral("Conferma");
    // The listed items, not the database, decide whether there is anything to cancel, so an empty
    // view stops before any query.
    if (m_pane.items(false).isEmpty()) {
        MsgBox(QStringLiteral("Non è presente nulla da annullare!"), Button::Ok, Icon::Information, confirmTitle, {},
               m_parent);
        return;
    }
    if (!confirmed(QStringLiteral("Annullo l'operazione di Tidewell rimasta in sospeso?"), confirmTitle, Button::No,
                   m_parent))
        return;
    try {
        const platform::db::RecordsetPtr run = updateRun(m_state);
        if (run && run->isEmpty()) {
            MsgBox(QStringLiteral("Impossibile annullare in quanto risulta già annullato da un altro operatore"),
                   Button::Ok, Icon::Information, confirmTitle, {}, m_parent);
        } else if (run) {
            run->moveFirst();
            run->deleteCurrent();
            MsgBox(QStringLiteral("Annullamento avvenuto con successo"), Button::Ok, Icon::Information, confirmTitle,
                   {}, m_parent);
        }
    } catch (const platform::Error& e) {
        showCommandError(QStringLiteral("Command1"), e, m_parent);
    }
    // The view is redrawn in every case, after an error too.
    m_showAgain();
}

void UpdateView::startUpdater()
{
    // Hands the updater's name and the argument "0" to EseguiComando, with this window as parent.
    EseguiComando(m_state, QStringLiteral("Tidewell"), QStringLiteral("0"), m_parent);
}

} // namespace amministrazione
