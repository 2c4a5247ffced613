#pragma once
// The console window's update view: the updater's run row when an update is
// pending, unlocking it, and starting the updater.
#include <functional>

class QFrame;
class QLabel;
class QWidget;

namespace amministrazione {

struct ProgramState;
class ViewPane;

class UpdateView {
public:
    // state and advice: the panel's two labels; showAgain shows the view again the
    // way the window shows a view.
    UpdateView(ProgramState& state, ViewPane& pane, QFrame* panel, QLabel* status, QLabel* advice, QWidget* parent,
               std::function<void()> showAgain);

    void show();
    // Deletes a pending update's run row, once confirmed.
    void unlock();
    // Starts the updater through the launcher.
    void startUpdater();

private:
    ProgramState& m_state;
    ViewPane& m_pane;
    QFrame* m_panel;
    QLabel* m_status;
    QLabel* m_advice;
    QWidget* m_parent;
    std::function<void()> m_showAgain;
};

} // namespace amministrazione
