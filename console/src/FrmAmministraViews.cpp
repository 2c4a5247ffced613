// The console window's tree, the views it hands its work to, and the panels'
// commands passed on to the view they belong to.
#include "console/src/FrmAmministra.h"

#include "console/src/AccessLogView.h"
#include "console/src/CompaniesView.h"
#include "console/src/ConsoleTables.h"
#include "console/src/ProgramState.h"
#include "console/src/SessionsView.h"
#include "console/src/UpdateView.h"
#include "console/src/UsersView.h"
#include "console/src/ViewRows.h"
#include "platform/errors/Error.h"
#include "platform/ui/ErrorBox.h"

#include <QTreeWidget>

namespace amministrazione {

using platform::db::RecordsetPtr;

// Builds the shared pane over the one list and the five command panels, then each view with its
// own panel and controls. The callbacks let a view ask the window to show a view again or to
// rebuild the tree. It must run before Visualizza, which uses the companies view.
void FrmAmministra::buildViews()
{
    m_pane = std::make_unique<ViewPane>(
        ListaSessioni, QList<QFrame*>{PicComandi, PicComandiSezione, PicLogAccessi, PicUtenti, PicAggiorna});
    m_companies = std::make_unique<CompaniesView>(
        m_state, *m_pane, CompaniesView::Controls{PicComandi, LabInfo, LabInfo2, cmdCompatta, cmdSetMemorySQL,
                                                  MenuStrumentiUtilityDB},
        this, [this](const QString& code) { Visualizza(QStringLiteral("Aziende"), code); },
        [this] { caricaDati(); });
    m_users = std::make_unique<UsersView>(m_state, *m_pane, PicUtenti, this,
                                          [this] { Visualizza(QStringLiteral("Utenti")); });
    m_accessLog = std::make_unique<AccessLogView>(m_state, *m_pane, PicLogAccessi, LabInfoLog, LabInfo3, Bar1, this);
    m_sessions = std::make_unique<SessionsView>(m_state, *m_pane, PicComandiSezione, ChkSessioniChiuse, this,
                                                [this] { CmdAggiornaSessioni_Click(); });
    m_update = std::make_unique<UpdateView>(m_state, *m_pane, PicAggiorna, LabInfoA, LabInfoAA, this,
                                            [this] { Visualizza(QStringLiteral("Aggiorna")); });
}

void FrmAmministra::caricaDati()
{
    try {
        // Emptied first, so an error partway through leaves only the nodes added up to that point.
        TreeOperazioni->clear();
        // Maps each key to its node so a child can name its parent by key. A parent must be added
        // before its children; an unknown key gives a null parent, and the node then goes into no
        // tree.
        QHash<QString, QTreeWidgetItem*> nodes;
        const auto add = [&](const char* key, const char* text, const char* parent, int image, bool expand) {
            QTreeWidgetItem* node = parent ? new QTreeWidgetItem(nodes.value(QLatin1String(parent)))
                                           : new QTreeWidgetItem(TreeOperazioni);
            node->setText(0, QString::fromUtf8(text));
            // Nodes are told apart by the key stored in kKeyRole; the text is only for display.
            node->setData(0, kKeyRole, QString::fromUtf8(key));
            setImage(node, image);
            nodes.insert(QString::fromUtf8(key), node);
            node->setExpanded(expand);
            return node;
        };
        // The root node comes first, because every other fixed node hangs from it.
        add("R", "Amministrazione", nullptr, 2, true);
        add("Aziende", "Gestione Aziende", "R", 1, false);
        add("Sicurezza", "Sisurezza", "R", 1, true);
        add("Utenti:", "Utenti", "Sicurezza", 4, false);
        add("Permessi:", "Permessi utente-vista", "Sicurezza", 9, false);
        add("Log", "Log degli Accessi", "R", 7, false);
        add("Manutenzione", "Manutenzione", "R", 1, true);
        add("Sessioni:", "Sessioni", "Manutenzione", 3, false);
        add("Backup", "Backup", "R", 14, true);
        add("Backup:I", "Impostazione Backup", "Backup", 14, false);
        add("Backup:M", "Backup manuale", "Backup", 14, false);
        add("Aggiornamento", "Aggiornamento", "R", 1, true);
        add("Aggiorna:", "Aggiorna programma", "Aggiornamento", 10, false);

        const RecordsetPtr aziende = treeCompanies(m_state);
        // The fixed nodes stay in the tree even when the companies cannot be read.
        if (!aziende)
            return; // the opener's box has been shown
        for (aziende->moveFirst(); !aziende->eof(); aziende->moveNext()) {
            const QString codice = aziende->text(QStringLiteral("CodiceAzienda"));
            // "Sql" names SQL Server and MySQL connections alike.
            const int image =
                aziende->text(QStringLiteral("connessione")).contains(QLatin1String("Sql"), Qt::CaseInsensitive) ? 12 : 11;
            // Each company gets two nodes, one under Gestione Aziende and one under Log, with keys
            // such as "Aziende:01" and "Log:01".
            for (const char* section : {"Aziende", "Log"}) {
                auto* node = new QTreeWidgetItem(nodes.value(QLatin1String(section)));
                node->setText(0, codice);
                node->setData(0, kKeyRole, QLatin1String(section) + QLatin1Char(':') + codice);
                setImage(node, image);
            }
        }
    } catch (const platform::Error& e) {
        // Failures here are shown in a box with no icon.
        platform::ui::showError(e, {.icon = platform::ui::Icon::None}, this);
    }
}

void FrmAmministra::Visualizza(const QString& sezione, const QString& aziendaVista, std::optional<int> tipo)
{
    // Runs on every call, before any view is chosen, so the companies view has the shown company
    // and its node type even when another view comes up.
    m_companies->prepare(aziendaVista, tipo);

    // Names are compared without regard to case. An unknown name shows nothing, but the list is
    // still sorted.
    const auto is = [&sezione](const char* name) { return sezione.compare(QLatin1String(name), Qt::CaseInsensitive) == 0; };
    try {
        if (is("Aziende"))
            m_companies->show(aziendaVista);
        else if (is("Utenti"))
            m_users->show();
        else if (is("Log"))
            m_accessLog->show(aziendaVista);
        else if (is("Sessioni"))
            m_sessions->show();
        else if (is("Aggiorna"))
            m_update->show();
    } catch (const platform::Error& e) {
        // The error box adds the view name and the company it was asked for.
        const QString where = QStringLiteral("Errore verificato in Funzione Visualizza() parametri->") + sezione
                              + QLatin1Char(' ') + aziendaVista;
        platform::ui::showError(e, {.title = QStringLiteral("Errore"), .after = CR + CR + where}, this);
    }
    // Sorting follows every call, after an error as well.
    sortList();
}

// The panels' commands.

void FrmAmministra::CmdAggiornaSessioni_Click()
{
    Visualizza(QStringLiteral("Sessioni"));
}

void FrmAmministra::ChkSessioniChiuse_Click()
{
    CmdAggiornaSessioni_Click();
}

void FrmAmministra::CmdChiudiSessione_Click()
{
    // The sessions view does the work of closing the selected sessions.
    m_sessions->closeSelected();
}

void FrmAmministra::CmdAzzeraSessioni_Click()
{
    m_sessions->deleteAll();
}

void FrmAmministra::CmdInviaMessaggio_Click()
{
    m_sessions->sendToSelected();
}

void FrmAmministra::cmdInviaMessaggioTutti_Click()
{
    m_sessions->sendToAll();
}

void FrmAmministra::CmdAzzeraLog_Click()
{
    // Emptying the access log belongs to the access-log view.
    m_accessLog->empty();
}

void FrmAmministra::CmdAggiorna_Click()
{
    m_companies->upgradeStructure();
}

void FrmAmministra::CmdNuovaAzienda_Click()
{
    m_companies->create();
}

void FrmAmministra::cmdCompatta_Click()
{
    m_companies->compact();
}

void FrmAmministra::cmdSetMemorySQL_Click()
{
    m_companies->setServerMemory();
}

void FrmAmministra::CmdEliminaAzienda_Click()
{
    m_companies->remove();
}

void FrmAmministra::CmdNuovoUtente_Click()
{
    m_users->add();
}

void FrmAmministra::CmdEliminaUtente_Click()
{
    m_users->remove();
}

void FrmAmministra::Command1_Click()
{
    // The button named Command1 releases the pending update run through the update view.
    m_update->unlock();
}

void FrmAmministra::Command3_Click()
{
    m_update->startUpdater();
}

} // namespace amministrazione
