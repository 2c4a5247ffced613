// The commands of the console window's sessions and access-log panels.
#include "console/src/FrmAmministra.h"

#include "console/src/ConsoleTables.h"
#include "console/src/ModuloAmministratore.h"
#include "console/src/ProgramState.h"
#include "platform/clock/Clock.h"
#include "platform/db/Recordset.h"
#include "platform/errors/Error.h"
#include "platform/ui/ErrorBox.h"
#include "platform/ui/MessageService.h"

#include <QCheckBox>
#include <QDateTime>
#include <QTreeWidget>

namespace amministrazione {

namespace {

using platform::db::RecordsetPtr;
using platform::ui::Button;
using platform::ui::Icon;
using platform::ui::MsgBox;

// The line break placed between the parts of a box's text.
const QString CR = QStringLiteral("\r");

// The list's columns the commands read.
constexpr int kUserColumn = 1;
constexpr int kCompanyColumn = 2;
constexpr int kIdColumn = 7;
constexpr int kChatMessageLength = 255; // chat.messaggio, text(255)

// Yes/No question with No as the default button, so Enter alone does not confirm; true only when
// Yes is pressed.
bool confirmed(const QString& question, const QString& title, QWidget* parent)
{
    return MsgBox(question, Button::Yes | Button::No, Icon::Question, title, Button::No, parent) == Button::Yes;
}

// Collects the list's top-level rows in list order, either all of them or only the selected ones;
// child rows are never looked at.
QList<QTreeWidgetItem*> items(const QTreeWidget* list, bool selectedOnly)
{
    QList<QTreeWidgetItem*> found;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = list->topLevelItem(i);
        if (!selectedOnly || item->isSelected())
            found << item;
    }
    return found;
}

} // namespace

// Puts the name of the failing command in the text of an exclamation box titled Errore.
void FrmAmministra::showCommandError(const QString& procedure, const platform::Error& error)
{
    platform::ui::showError(error,
                            {.text = QStringLiteral("Si è verificato un errore nella Sub: ") + procedure + CR,
                             .title = QStringLiteral("Errore"),
                             .icon = Icon::Exclamation},
                            this);
}

void FrmAmministra::CmdAggiornaSessioni_Click()
{
    Visualizza(QStringLiteral("Sessioni"));
}

// Ticking or clearing the box only reloads the sessions view.
void FrmAmministra::ChkSessioniChiuse_Click()
{
    CmdAggiornaSessioni_Click();
}

void FrmAmministra::CmdChiudiSessione_Click()
{
    if (!confirmed(QStringLiteral("Termino la sessione selezionata?"), QStringLiteral("Chiudi"), this))
        return;
    // Read once, before the loop. When ticked, each selected session row is deleted; when clear,
    // it is kept and marked ended now and inactive.
    const bool deleteRows = ChkSessioniChiuse->isChecked();
    try {
        for (QTreeWidgetItem* item : items(ListaSessioni, true)) {
            // The session is found by the id in column 7; an id text that is not a number gives 0.
            const RecordsetPtr sessione = sessionRow(m_state, item->text(kIdColumn).trimmed().toLongLong());
            // A null recordset means the table did not open, and the remaining selected rows are
            // not tried.
            if (!sessione)
                break; // the opener's box has been shown
            // A session that is no longer there is skipped, and the other rows go on.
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
        // The first error ends the loop. Rows already handled stay as they are, and the list is
        // reloaded below all the same.
        showCommandError(QStringLiteral("CmdChiudiSessione"), e);
    }
    // Reached after success or error alike, so the list always shows what the table now holds.
    CmdAggiornaSessioni_Click();
}

void FrmAmministra::CmdAzzeraSessioni_Click()
{
    if (!confirmed(QStringLiteral("Confermi la cancellazione di tutte le sessioni?"), QStringLiteral("Chiudi"), this))
        return;
    // Every row, listed or not, but only when an item is selected.
    if (!ListaSessioni->selectedItems().isEmpty()) {
        try {
            deleteAllSessions(m_state);
        } catch (const platform::Error& e) {
            showCommandError(QStringLiteral("CmdAzzeraSessioni"), e);
        }
    }
    CmdAggiornaSessioni_Click();
}

void FrmAmministra::CmdInviaMessaggio_Click()
{
    // Selected rows only, with one box after each message written.
    sendMessage(items(ListaSessioni, true), true);
}

void FrmAmministra::cmdInviaMessaggioTutti_Click()
{
    // The single summary box appears only when every listed row got its message.
    if (sendMessage(items(ListaSessioni, false), false))
        MsgBox(QStringLiteral("Messaggio inviato a tutti gli utenti"), Button::Ok, Icon::Information,
               QStringLiteral("Inviato"), {}, this);
}

// True only when the box gave a non-empty message and every recipient's chat row was written. An
// empty recipient list with a message also gives true.
bool FrmAmministra::sendMessage(const QList<QTreeWidgetItem*>& recipients, bool boxPerItem)
{
    // The box takes what the chat row's message column holds; a message a send
    // refused comes back in it, so nothing typed is lost.
    const std::optional<QString> messaggio = platform::ui::InputBox(
        QStringLiteral("Messaggio da inviare"), QStringLiteral("Invio"),
        m_unsentMessage.isEmpty() ? QStringLiteral("Chiusura sessione per ... ") : m_unsentMessage,
        kChatMessageLength, this);
    // Cancel or an empty text sends nothing and leaves any kept message as it was.
    if (!messaggio || messaggio->isEmpty())
        return false;
    // Cleared before sending and set again only when a send fails.
    m_unsentMessage.clear();
    for (QTreeWidgetItem* item : recipients) {
        // A company that is not (or no longer) there is passed over.
        if (!ApriDitta(m_state, item->text(kCompanyColumn)))
            continue;
        bool sent = false;
        try {
            // A null result counts as a failed send, the same as an exception.
            const RecordsetPtr chat = newChatRow(m_state);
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
                             e);
        }
        // Runs whether the send worked or not, so each recipient's company is closed before the
        // next one is opened.
        closeCompany(m_state);
        if (!sent) {
            // Kept so the next box offers the same text again.
            m_unsentMessage = *messaggio;
            return false; // one box, and the command ends
        }
        if (boxPerItem)
            MsgBox(QStringLiteral("Messaggio inviato"), Button::Ok, Icon::Information, QStringLiteral("Inviato"), {},
                   this);
    }
    return true;
}

void FrmAmministra::CmdAzzeraLog_Click()
{
    // The confirmation is inside the try, so an error raised by the box also ends in the box
    // below.
    try {
        if (!confirmed(QStringLiteral("Confermi l'azzeramento del log Accessi?"), QStringLiteral("Azzeramento"), this))
            return;
        // With no current company, or one that does not open, nothing is emptied and the list
        // stays as it is.
        if (!m_state.AziendaCorrente.isEmpty() && ApriDitta(m_state, m_state.AziendaCorrente)) {
            emptyAccessLog(m_state);
            ListaSessioni->clear();
            // Reset together with the list, so it never points at a row the clear has deleted.
            m_elementoCorrente = nullptr;
        }
    } catch (const platform::Error& e) {
        // This box has no icon, and the sub's name follows the error after two line breaks.
        platform::ui::showError(
            e, {.icon = Icon::None, .after = CR + CR + QStringLiteral("Errore nella sub CmdAzzeraLog_click()")}, this);
    }
}

} // namespace amministrazione
