#pragma once
// The console window's sessions view: the workstations' sessions (the closed ones
// too on request), closing and deleting them, and messages to their users.
#include <QString>

#include <functional>
#include <QList>

class QCheckBox;
class QFrame;
class QTreeWidgetItem;
class QWidget;

namespace amministrazione {

struct ProgramState;
class ViewPane;

class SessionsView {
public:
    // showAgain lists the sessions again the way the window shows a view.
    SessionsView(ProgramState& state, ViewPane& pane, QFrame* panel, QCheckBox* closedToo, QWidget* parent,
                 std::function<void()> showAgain);

    void show();
    // Ends (or, with the closed sessions shown, deletes) the selected sessions.
    void closeSelected();
    // Deletes every session row, when an item is selected.
    void deleteAll();
    void sendToSelected();
    void sendToAll();

private:
    // A message to the users of these list items; false when none was typed.
    bool sendMessage(const QList<QTreeWidgetItem*>& recipients, bool boxPerItem);

    ProgramState& m_state;
    ViewPane& m_pane;
    QFrame* m_panel;
    QCheckBox* m_closedToo;
    QWidget* m_parent;
    std::function<void()> m_showAgain;
    QString m_unsentMessage; // a message a send refused, offered again at the next send
};

} // namespace amministrazione
