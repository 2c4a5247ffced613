// The console window's tree and views: caricaDati and Visualizza.
#include "console/src/FrmAmministra.h"

#include "console/src/ConsoleTables.h"
#include "console/src/ImgMenu.h"
#include "console/src/ModuloAmministratore.h"
#include "console/src/ProgramState.h"
#include "platform/errors/Error.h"
#include "platform/text/DbValues.h"
#include "platform/text/ItalianDate.h"
#include "platform/ui/ErrorBox.h"
#include "platform/ui/FormParts.h"
#include "platform/ui/MessageService.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>

#include <initializer_list>

namespace amministrazione {

namespace {

using platform::db::Recordset;
using platform::db::RecordsetPtr;
using platform::ui::twips;

const QString CR = QStringLiteral("\r");

enum class Kind { Text, Date };

// A field of the current row as the list shows it; nothing when the row set has
// no such column: the step that needed it is passed over.
std::optional<QString> cell(const Recordset& rows, const char* name, Kind kind = Kind::Text)
{
    try {
        const QVariant value = rows.value(QLatin1String(name));
        if (kind == Kind::Date)
            return platform::text::italianDateText(value);
        return platform::text::NullToStr(value).toString();
    } catch (const platform::Error& e) {
        if (e.number() == platform::Error::ItemNotFound)
            return std::nullopt;
        throw;
    }
}

bool equalsText(const std::optional<QString>& value, const char* text)
{
    return value && value->compare(QLatin1String(text), Qt::CaseInsensitive) == 0;
}

void setImage(QTreeWidgetItem* item, int image)
{
    item->setIcon(0, imgMenu(image));
    item->setData(0, kImageRole, image);
}

// An item: its text (a field and one blank) and its sub-items in column order.
QTreeWidgetItem* addItem(QTreeWidget* list, const QString& text, std::initializer_list<std::optional<QString>> subItems)
{
    auto* item = new QTreeWidgetItem(list);
    item->setText(0, text);
    int column = 1;
    for (const std::optional<QString>& subItem : subItems) {
        if (subItem)
            item->setText(column, *subItem);
        ++column;
    }
    return item;
}

QString itemText(const std::optional<QString>& field)
{
    return field ? *field + QLatin1Char(' ') : QString();
}

} // namespace

void FrmAmministra::caricaDati()
{
    try {
        TreeOperazioni->clear();
        QHash<QString, QTreeWidgetItem*> nodes;
        const auto add = [&](const char* key, const char* text, const char* parent, int image, bool expand) {
            QTreeWidgetItem* node = parent ? new QTreeWidgetItem(nodes.value(QLatin1String(parent)))
                                           : new QTreeWidgetItem(TreeOperazioni);
            node->setText(0, QString::fromUtf8(text));
            node->setData(0, kKeyRole, QString::fromUtf8(key));
            setImage(node, image);
            nodes.insert(QString::fromUtf8(key), node);
            node->setExpanded(expand);
            return node;
        };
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
        if (!aziende)
            return; // the opener's box has been shown
        for (aziende->moveFirst(); !aziende->eof(); aziende->moveNext()) {
            const QString codice = aziende->text(QStringLiteral("CodiceAzienda"));
            // "Sql" names SQL Server and MySQL connections alike.
            const int image =
                aziende->text(QStringLiteral("connessione")).contains(QLatin1String("Sql"), Qt::CaseInsensitive) ? 12 : 11;
            for (const char* section : {"Aziende", "Log"}) {
                auto* node = new QTreeWidgetItem(nodes.value(QLatin1String(section)));
                node->setText(0, codice);
                node->setData(0, kKeyRole, QLatin1String(section) + QLatin1Char(':') + codice);
                setImage(node, image);
            }
        }
    } catch (const platform::Error& e) {
        platform::ui::showError(e, {.icon = platform::ui::Icon::None}, this);
    }
}

void FrmAmministra::Visualizza(const QString& sezione, const QString& aziendaVista, std::optional<int> tipo)
{
    MenuStrumentiUtilityDB->setEnabled(false);
    cmdSetMemorySQL->hide();
    cmdCompatta->hide();
    if (tipo == 11) {
        cmdCompatta->show();
        m_state.TipoDatabase = 0;
    } else if (tipo == 12) {
        // The server's memory can be set only on SQL Server, not on MySQL.
        if (isSqlServerCompany(m_state, aziendaVista))
            cmdSetMemorySQL->show();
        m_state.TipoDatabase = 1;
    }

    const auto is = [&sezione](const char* name) { return sezione.compare(QLatin1String(name), Qt::CaseInsensitive) == 0; };
    try {
        if (is("Aziende"))
            viewCompany(aziendaVista);
        else if (is("Utenti"))
            viewUsers();
        else if (is("Log"))
            viewLog(aziendaVista);
        else if (is("Sessioni"))
            viewSessions();
        else if (is("Aggiorna"))
            viewUpdate();
    } catch (const platform::Error& e) {
        const QString where = QStringLiteral("Errore verificato in Funzione Visualizza() parametri->") + sezione
                              + QLatin1Char(' ') + aziendaVista;
        platform::ui::showError(e, {.title = QStringLiteral("Errore"), .after = CR + CR + where}, this);
    }
    sortList();
}

void FrmAmministra::showPanel(QFrame* panel)
{
    for (QFrame* each : {PicComandi, PicComandiSezione, PicLogAccessi, PicUtenti, PicAggiorna})
        each->setVisible(each == panel);
}

void FrmAmministra::setColumns(const QList<std::tuple<QString, int, int>>& columns)
{
    ListaSessioni->clear();
    m_elementoCorrente = nullptr;
    ListaSessioni->setColumnCount(int(columns.size()));
    QTreeWidgetItem* header = ListaSessioni->headerItem();
    for (int i = 0; i < columns.size(); ++i) {
        const auto& [title, width, image] = columns.at(i);
        header->setText(i, title);
        header->setIcon(i, image ? imgMenu(image) : QIcon());
        header->setData(i, kImageRole, image ? QVariant(image) : QVariant());
        ListaSessioni->setColumnWidth(i, twips(width));
    }
}

void FrmAmministra::viewCompany(const QString& code)
{
    showPanel(PicComandi);
    setColumns({{QStringLiteral("Data Aggiornamento"), 2000, 0},
                {QStringLiteral("Versione Database"), 2000, 0},
                {QStringLiteral("Modifiche alla struttura"), 8000, 0}});
    LabInfo->setText(QStringLiteral("Azienda: -> ") + code);
    LabInfo->repaint();
    LabInfo2->setText(QStringLiteral("Apertura Database in corso"));
    LabInfo2->repaint();
    if (!ApriDitta(m_state, code)) {
        LabInfo2->setText(QStringLiteral("Errore nell'apertura della ditta"));
        return;
    }
    LabInfo2->setText(QStringLiteral("Database Aperto"));
    const RecordsetPtr versioni = companyVersions(m_state);
    if (!versioni || versioni->isEmpty())
        return;
    versioni->moveFirst();
    try {
        // A Null version of the company equals nothing.
        const QVariant newest = versioni->value(QStringLiteral("Versione"));
        if (!platform::text::isNull(newest)
            && newest.toString().compare(m_state.VersioneRiferimento, Qt::CaseInsensitive) == 0) {
            LabInfo2->setText(QStringLiteral("Database ok"));
            MenuStrumentiUtilityDB->setEnabled(true);
        } else {
            LabInfo2->setText(QStringLiteral("Attenzione! Database da aggiornare."));
        }
    } catch (const platform::Error& e) {
        if (e.number() != platform::Error::ItemNotFound)
            throw;
    }
    for (; !versioni->eof(); versioni->moveNext())
        addItem(ListaSessioni, itemText(cell(*versioni, "DataAggiornamento", Kind::Date)),
                {cell(*versioni, "Versione"), cell(*versioni, "DescrizioneModifiche")});
}

void FrmAmministra::viewUsers()
{
    showPanel(PicUtenti);
    setColumns({{QStringLiteral("Utente"), 3000, 4}});
    const RecordsetPtr operatori = suiteOperators(m_state);
    if (!operatori)
        return;
    for (operatori->moveFirst(); !operatori->eof(); operatori->moveNext()) {
        const std::optional<QString> codice = cell(*operatori, "CodiceUtente");
        QTreeWidgetItem* item = addItem(ListaSessioni, itemText(codice), {});
        // The code as stored, for the delete command: the item's text has a blank more.
        item->setData(0, kKeyRole, codice.value_or(QString()));
        if (equalsText(codice, "Administrator"))
            setImage(item, 4);
    }
}

void FrmAmministra::viewLog(const QString& code)
{
    showPanel(PicLogAccessi);
    setColumns({{QStringLiteral("Utente"), 2500, 4},
                {QStringLiteral("Accesso effettuato dal PC"), 2500, 8},
                {QStringLiteral("Stato accesso"), 3000, 1},
                {QStringLiteral("Data ora Accesso"), 2500, 5}});
    LabInfoLog->setText(QStringLiteral("Azienda :> ") + code);
    if (!ApriDitta(m_state, code)) {
        LabInfo3->setText(QStringLiteral("Errore Apertura Database"));
        return;
    }
    LabInfo3->setText(QStringLiteral("Database Aperto"));
    const RecordsetPtr log = accessLog(m_state);
    if (!log || log->isEmpty())
        return;
    Bar1->setMaximum(log->recordCount() + 1);
    int counter = 0;
    for (log->moveFirst(); !log->eof(); log->moveNext()) {
        Bar1->setValue(++counter);
        const std::optional<QString> azione = cell(*log, "azione");
        // A Null date shows empty, and the rest of the log still shows.
        QTreeWidgetItem* item = addItem(ListaSessioni, itemText(cell(*log, "utentelogin")),
                                        {cell(*log, "NomePc"), azione, cell(*log, "data", Kind::Date)});
        if (equalsText(azione, "Non abilitato"))
            setImage(item, 13);
    }
    Bar1->setValue(0);
}

void FrmAmministra::viewSessions()
{
    showPanel(PicComandiSezione);
    setColumns({{QStringLiteral("Nome Pc"), 2000, 1},
                {QStringLiteral("Utente"), 2000, 4},
                {QStringLiteral("Database"), 2000, 0},
                {QStringLiteral("Ip"), 2000, 0},
                {QStringLiteral("Mac"), 2000, 0},
                {QStringLiteral("Ora inizio sessione"), 2000, 0},
                {QStringLiteral("Tipo"), 1000, 12},
                {QStringLiteral("id"), 1, 0}});
    const RecordsetPtr sessioni = sessions(m_state, ChkSessioniChiuse->isChecked());
    if (!sessioni)
        return;
    for (sessioni->moveFirst(); !sessioni->eof(); sessioni->moveNext()) {
        const std::optional<QString> tipo = cell(*sessioni, "oraFine");
        QTreeWidgetItem* item = addItem(
            ListaSessioni, itemText(cell(*sessioni, "NomePc")),
            {cell(*sessioni, "NomeUtente"), cell(*sessioni, "oraInizio"), cell(*sessioni, "IndirizzoIp"),
             cell(*sessioni, "MacAddress"), cell(*sessioni, "dataInizio", Kind::Date), tipo, cell(*sessioni, "id")});
        setImage(item, equalsText(tipo, "PC") ? 8 : 7);
    }
}

void FrmAmministra::viewUpdate()
{
    const RecordsetPtr run = updateRun(m_state);
    setColumns({{QStringLiteral("Stato"), 2000, 1},
                {QStringLiteral("Data aggiornamento"), 2500, 4},
                {QStringLiteral("Orario"), 1500, 0},
                {QStringLiteral("Descrizione"), 5000, 0}});
    if (run && !run->isEmpty()) {
        run->moveFirst();
        addItem(ListaSessioni, QStringLiteral("Aggiornamento aperto "),
                {cell(*run, "idData", Kind::Date), cell(*run, "Orario"), cell(*run, "descrizione")});
        LabInfoA->setText(QStringLiteral("Tidewell aperto"));
        LabInfoAA->setText(QStringLiteral("In caso di errore cliccare su Sblocca Aggiornamento"));
    } else if (run) {
        LabInfoA->setText(QStringLiteral("Nessun Update attivo"));
        LabInfoAA->setText(QStringLiteral("Situazione corretta"));
    }
    showPanel(PicAggiorna);
}

} // namespace amministrazione
