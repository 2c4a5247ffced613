#pragma once
// The console window's companies view: a company's version history, and the
// company commands (structure upgrade, new company, compaction, the server's
// memory, removal from the list).
#include <QString>

#include <functional>
#include <optional>

class QAction;
class QFrame;
class QLabel;
class QPushButton;
class QWidget;

namespace platform {
class Error;
}

namespace amministrazione {

struct ProgramState;
class ViewPane;

class CompaniesView {
public:
    struct Controls {
        QFrame* panel;
        QLabel* company; // the panel's two labels
        QLabel* info;
        QPushButton* compact; // shown for a file company
        QPushButton* serverMemory; // shown for a company on SQL Server
        QAction* utilities; // the utilities work on a company whose structure is up to date
    };
    // showAgain shows a company's view the way the window shows a view;
    // reloadTree builds the operations tree again.
    CompaniesView(ProgramState& state, ViewPane& pane, const Controls& controls, QWidget* parent,
                  std::function<void(const QString& code)> showAgain, std::function<void()> reloadTree);

    // Before any view: the utilities off, and the company commands of the node's
    // kind (its image, 11 file or 12 server, or none).
    void prepare(const QString& code, std::optional<int> kind);
    void show(const QString& code);

    void upgradeStructure();
    void create();
    void compact();
    void setServerMemory();
    void remove();

private:
    // Runs a program of bin/ with its one argument and waits, the company
    // connection closed meanwhile, in a progress window saying what runs
    // (caption, text); then the company view again. Returns the program's exit
    // code (-1: it crashed), or nothing when it could not be started.
    std::optional<int> runAndShowAgain(const QString& program, const QString& argument, const QString& caption,
                                       const QString& text);
    void showCompactionError(const platform::Error& error);

    ProgramState& m_state;
    ViewPane& m_pane;
    Controls m_controls;
    QWidget* m_parent;
    std::function<void(const QString&)> m_showAgain;
    std::function<void()> m_reloadTree;
};

} // namespace amministrazione
