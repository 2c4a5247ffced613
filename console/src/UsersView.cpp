/*
 * Fills the shared list with the suite's operator codes and runs the commands that add and delete
 * them. show brings up this view's panel with one column, then adds one item for each row that
 * suiteOperators returns. Each item keeps the stored code under kKeyRole, because its shown text
 * carries a trailing blank. add and remove call the suite functions and report failures through
 * showCommandError under the command's name. After adding, m_showAgain lists everything again;
 * after deleting, only the removed item leaves the pane.
 */
#include "console/src/UsersView.h"

#include "console/src/ConsoleTables.h"
#include "console/src/ProgramState.h"
#include "console/src/ViewPane.h"
#include "console/src/ViewRows.h"
#include "platform/errors/Error.h"

#include <QTreeWidget>

namespace amministrazione {

UsersView::UsersView(ProgramState& state, ViewPane& pane, QFrame* panel, QWidget* parent,
                     std::function<void()> showAgain)
    : m_state(state), m_pane(pane), m_panel(panel), m_parent(parent), m_showAgain(std::move(showAgain))
{
}

void UsersView::show()
{
    m_pane.showPanel(m_panel);
    // One column, 3000 twips wide, with header image 4. setColumns also empties the list, so a
    // null operator row set below leaves the view empty.
    m_pane.setColumns({{QStringLiteral("Utente"), 3000, 4}});
    const platform::db::RecordsetPtr operatori = suiteOperators(m_state);
    if (!operatori)
        return;
    for (operatori->moveFirst(); !operatori->eof(); operatori->moveNext()) {
        const std::optional<QString> codice = cell(*operatori, "CodiceUtente");
        QTreeWidgetItem* item = addItem(m_pane.list(), itemText(codice), {});
        // The code as stored, for the delete command: the item's text has a blank more.
        item->setData(0, kKeyRole, codice.value_or(QString()));
        // The match ignores case, so a stored "administrator" gets image 4 too. A missing column
        // gives nullopt and no image.
        if (equalsText(codice, "Administrator"))
            setImage(item, 4);
    }
}

void UsersView::add()
{
    const QString answer = platform::ui::InputBox(
                               QStringLiteral("Inserire il nome utente da aggiungere all'elenco di login iniziale."),
                               QStringLiteral("Inserimento"), {}, m_parent)
                               .value_or(QString());
    // A cancelled box and an empty answer both stop here, since value_or turns a cancelled box
    // into an empty string.
    if (answer.isEmpty())
        return;
    try {
        // Only the first 20 characters are stored. The view is listed again only when
        // addSuiteOperator returns true.
        if (addSuiteOperator(m_state, answer.left(20)))
            m_showAgain();
    } catch (const platform::Error& e) {
        showCommandError(QStringLiteral("CmdNuovoUtente"), e, m_parent);
    }
}

void UsersView::remove()
{
    QTreeWidgetItem* chosen = nullptr;
    for (QTreeWidgetItem* item : m_pane.items(false)) {
        // Each selected item is asked about in turn, so declining one moves on to the next
        // selected item. Only the first one accepted is deleted.
        if (item->isSelected()
            && confirmed(QStringLiteral("Confermi la cancellazione dell'utente ") + item->text(0),
                         QStringLiteral("Cancellazione"), platform::ui::Button::Yes, m_parent)) {
            chosen = item;
            break;
        }
    }
    if (!chosen)
        return;
    try {
        // The item's data holds the code as stored; its text ends in a blank.
        deleteSuiteOperator(m_state, chosen->data(0, kKeyRole).toString());
    } catch (const platform::Error& e) {
        showCommandError(QStringLiteral("CmdEliminaUtente"), e, m_parent);
        return;
    }
    // The item leaves the pane only after the stored delete succeeded. On failure the earlier
    // return keeps it listed, matching what is still stored.
    m_pane.remove(chosen);
}

} // namespace amministrazione
