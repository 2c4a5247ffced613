#pragma once
// The console window's access-log view: a company's log of the logins, and
// emptying it.
#include <QString>

class QFrame;
class QLabel;
class QProgressBar;
class QWidget;

namespace amministrazione {

struct ProgramState;
class ViewPane;

class AccessLogView {
public:
    // company and info: the panel's two labels; bar: its progress while the log loads.
    AccessLogView(ProgramState& state, ViewPane& pane, QFrame* panel, QLabel* company, QLabel* info, QProgressBar* bar,
                  QWidget* parent);

    void show(const QString& code);
    // Empties the current company's log, once confirmed.
    void empty();

private:
    ProgramState& m_state;
    ViewPane& m_pane;
    QFrame* m_panel;
    QLabel* m_company;
    QLabel* m_info;
    QProgressBar* m_bar;
    QWidget* m_parent;
};

} // namespace amministrazione
