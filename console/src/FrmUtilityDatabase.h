#pragma once
// The console's advanced database utilities, opened modally from the menu
// "Strumenti" once the day's access code has been typed.
#include <QDialog>

namespace amministrazione {

struct ProgramState;

class FrmUtilityDatabase : public QDialog {
    Q_OBJECT

public:
    explicit FrmUtilityDatabase(ProgramState& state, QWidget* parent = nullptr);

private:
    ProgramState& m_state;
};

} // namespace amministrazione
