#pragma once
// The console window's users view: the suite's login list, and adding and
// deleting its codes.
#include <functional>

class QFrame;
class QWidget;

namespace amministrazione {

struct ProgramState;
class ViewPane;

class UsersView {
public:
    // showAgain lists the users again the way the window shows a view.
    UsersView(ProgramState& state, ViewPane& pane, QFrame* panel, QWidget* parent, std::function<void()> showAgain);

    void show();
    // Asks a code and adds it to the list.
    void add();
    // Deletes the first selected user the administrator confirms.
    void remove();

private:
    ProgramState& m_state;
    ViewPane& m_pane;
    QFrame* m_panel;
    QWidget* m_parent;
    std::function<void()> m_showAgain;
};

} // namespace amministrazione
