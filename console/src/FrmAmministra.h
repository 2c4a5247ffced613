#pragma once
// The console window that an accepted login opens. For now it names the company
// and the operator; closing it ends the program.
#include <QWidget>

namespace amministrazione {

struct ProgramState;

class FrmAmministra : public QWidget {
    Q_OBJECT

public:
    // Deletes itself when closed.
    explicit FrmAmministra(ProgramState& state, QWidget* parent = nullptr);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    ProgramState& m_state;
};

} // namespace amministrazione
