/*
 * Fills the shared list pane with session rows and runs the sessions commands on the selected or
 * listed items. The commands read the user, company and id back out of the list items' columns, so
 * they depend on the order of values show gives addItem. Every command except the message sends
 * ends by calling showAgain, so the list is redrawn from the database. Sending a message opens
 * each recipient's company through ApriDitta, writes a chat row there and closes the company
 * again.
 */
#include "console/src/SessionsView.h"

#include "console/src/ConsoleTables.h"
#include "console/src/ModuloAmministratore.h"
#include "console/src/ProgramState.h"
#include "console/src/ViewPane.h"
#include "console/src/ViewRows.h"
#include "platform/clock/Clock.h"
#include "platform/errors/Error.h"

#include <QCheckBox>
#include <QDateTime>
#include <QTreeWidget>

namespace amministrazione {

namespace {

using platform::db::RecordsetPtr;
using platform::ui::Button;
using platform::ui::Icon;
using platform::ui::MsgBox;

// The list's columns the commands read.
constexpr int kUserColumn = 1;
// Indices count from 0 in the order show passes values to addItem: the item text is column 0 and
// the session id is the last, column 7.
constexpr int kCompanyColumn = 2;
constexpr int kIdColumn = 7;
constexpr int kChatMessageLength = 255; // chat.messaggio, text(255)

} // namespace

SessionsView::SessionsView(ProgramState& state, ViewPane& pane, QFrame* panel, QCheckBox* closedToo, QWidget* parent,
                           std::function<void()> showAgain)
    : m_state(state), m_pane(pane), m_panel(panel), m_closedToo(closedToo), m_parent(parent),
      m_showAgain(std::move(showAgain))
{
}

void SessionsView::show()
{
    m_pane.showPanel(m_panel);
    // The id column is given width 1, so the session key travels in each item while barely
    // showing.
    m_pane.setColumns({{QStringLiteral("Nome Pc"), 2000, 1},
                       {QStringLiteral("Utente"), 2000, 4},
                       {QStringLiteral("Database"), 2000, 0},
                       {QStringLiteral("Ip"), 2000, 0},
                       {QStringLiteral("Mac"), 2000, 0},
                       {QStringLiteral("Ora inizio sessione"), 2000, 0},
                       {QStringLiteral("Tipo"), 1000, 12},
                       {QStringLiteral("id"), 1, 0}});
    const RecordsetPtr sessioni = sessions(m_state, m_closedToo->isChecked());
    // A null recordset means the opener has already shown its box; the headers stay and no rows
    // are added.
    if (!sessioni)
        return;
    for (sessioni->moveFirst(); !sessioni->eof(); sessioni->moveNext()) {
        // The Tipo column is filled from the oraFine field, and its text "PC" picks picture 8 for
        // the item, anything else picture 7.
        const std::optional<QString> tipo = cell(*sessioni, "oraFine");
        QTreeWidgetItem* item = addItem(
            m_pane.list(), itemText(cell(*sessioni, "NomePc")),
            {cell(*sessioni, "NomeUtente"), cell(*sessioni, "oraInizio"), cell(*sessioni, "IndirizzoIp"),
             cell(*sessioni, "MacAddress"), cell(*sessioni, "dataInizio", Kind::Date), tipo, cell(*sessioni, "id")});
        setImage(item, equalsText(tipo, "PC") ? 8 : 7);
    }
}

void SessionsView::closeSelected()
{
    if (!confirmed(QStringLiteral("Termino la sessione selezionata?"), QStringLiteral("Chiudi"), Button::No, m_parent))
        return;
    // With closed sessions listed, rows are deleted outright; otherwise each row is marked ended
    // with the current time and attiva false.
    const bool deleteRows = m_closedToo->isChecked();
    try {
        for (QTreeWidgetItem* item : m_pane.items(true)) {
            // The hidden id is read back from the item; text that is not a number gives 0 through
            // toLongLong.
            const RecordsetPtr sessione = sessionRow(m_state, item->text(kIdColumn).trimmed().toLongLong());
            if (!sessione)
                break; // the opener's box has been shown
            // A row that is no longer there is skipped without a message.
            if (sessione->isEmpty())
                continue;
            sessione->moveFirst();
            if (deleteRows) {
                sessione->deleteCurrent();
            } else {
                sessione->setValue(QStringLiteral("datafine"), platform::clock::now());
                sessione->setValue(QStringLiteral("attiva"), false);
                sessione->update();
            }
        }
    } catch (const platform::Error& e) {
        // An error stops the remaining items, but the list is still redrawn below.
        showCommandError(QStringLiteral("CmdChiudiSessione"), e, m_parent);
    }
    m_showAgain();
}

void SessionsView::deleteAll()
{
    if (!confirmed(QStringLiteral("Confermi la cancellazione di tutte le sessioni?"), QStringLiteral("Chiudi"),
                   Button::No, m_parent))
        return;
    // Every row, listed or not, but only when an item is selected.
    if (!m_pane.items(true).isEmpty()) {
        try {
            deleteAllSessions(m_state);
        } catch (const platform::Error& e) {
            showCommandError(QStringLiteral("CmdAzzeraSessioni"), e, m_parent);
        }
    }
    m_showAgain();
}

void SessionsView::sendToSelected()
{
    sendMessage(m_pane.items(true), true);
}

void SessionsView::sendToAll()
{
    // The summary box appears only when every recipient was handled; per-item boxes belong to the
    // selected-items command.
    if (sendMessage(m_pane.items(false), false))
        MsgBox(QStringLiteral("Messaggio inviato a tutti gli utenti"), Button::Ok, Icon::Information,
               QStringLiteral("Inviato"), {}, m_parent);
}

bool SessionsView::sendMessage(const QList<QTreeWidgetItem*>& recipients, bool boxPerItem)
{
    // The box takes what the chat row's message column holds; a message a send
    // refused comes back in it, so nothing typed is lost.
    const std::optional<QString> messaggio = platform::ui::InputBox(
        QStringLiteral("Messaggio da inviare"), QStringLiteral("Invio"),
        m_unsentMessage.isEmpty() ? QStringLiteral("Chiusura sessione per ... ") : m_unsentMessage,
        kChatMessageLength, m_parent);
    // Cancel or empty text sends nothing and keeps any earlier unsent message for the next box.
    if (!messaggio || messaggio->isEmpty())
        return false;
    // Cleared before the loop and restored only when a send fails, so a successful run leaves no
    // text to offer again.
    m_unsentMessage.clear();
    for (QTreeWidgetItem* item : recipients) {
        // A company that is not (or no longer) there is passed over.
        if (!ApriDitta(m_state, item->text(kCompanyColumn)))
            continue;
        bool sent = false;
        try {
            const RecordsetPtr chat = newChatRow(m_state);
            // A null chat recordset means the opener already showed its box; sent stays false.
            if (chat) {
                chat->addNew();
                chat->setValue(QStringLiteral("messaggio"), *messaggio);
                chat->setValue(QStringLiteral("Data"), platform::clock::now());
                chat->setValue(QStringLiteral("Destinatario"), item->text(kUserColumn));
                chat->setValue(QStringLiteral("Mittente"), QStringLiteral("Amministrazione"));
                chat->setValue(QStringLiteral("letto"), false);
                chat->update();
                sent = true;
            }
        } catch (const platform::Error& e) {
            showCommandError(boxPerItem ? QStringLiteral("CmdInviaMessaggio") : QStringLiteral("cmdInviaMessaggioTutti"),
                             e, m_parent);
        }
        // The company is closed whether or not the write worked, before the outcome is judged.
        closeCompany(m_state);
        if (!sent) {
            // Example: with three recipients and the second failing, the first has the message,
            // the third never gets it, and the text comes back in the box next time.
            m_unsentMessage = *messaggio;
            return false; // one box, and the command ends
        }
        if (boxPerItem)
            MsgBox(QStringLiteral("Messaggio inviato"), Button::Ok, Icon::Information, QStringLiteral("Inviato"), {},
                   m_parent);
    }
    return true;
}

} // namespace amministrazione
