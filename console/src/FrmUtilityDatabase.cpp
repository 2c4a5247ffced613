#include "console/src/FrmUtilityDatabase.h"

#include "console/src/ProgramState.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

namespace amministrazione {

FrmUtilityDatabase::FrmUtilityDatabase(ProgramState& state, QWidget* parent) : QDialog(parent), m_state(state)
{
    setObjectName(QStringLiteral("frmUtilityDatabase"));
    setWindowTitle(QStringLiteral("Utility database"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Azienda: ") + m_state.AziendaCorrente, this));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

} // namespace amministrazione
