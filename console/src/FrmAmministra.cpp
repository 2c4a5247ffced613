#include "console/src/FrmAmministra.h"

#include "console/src/ProgramState.h"
#include "platform/ui/WindowPlacement.h"

#include <QCloseEvent>
#include <QLabel>
#include <QVBoxLayout>

#include <cstdlib>

namespace amministrazione {

FrmAmministra::FrmAmministra(ProgramState& state, QWidget* parent) : QWidget(parent, Qt::Window), m_state(state)
{
    setObjectName(QStringLiteral("FrmAmministra"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Amministrazione"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Operatore: ") + m_state.UtenteCorrente, this));
    resize(640, 480);
    platform::ui::centreOnScreen(this);
}

void FrmAmministra::closeEvent(QCloseEvent* event)
{
    event->accept();
    m_state.endProgram(EXIT_SUCCESS);
}

} // namespace amministrazione
