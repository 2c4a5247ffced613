#include "tools/schemaupgrade/Frm_AggVersionedb.h"

#include "tools/schemaupgrade/Aggiornamento.h"

#include "platform/errors/Error.h"
#include "platform/ui/MessageService.h"

#include <QApplication>
#include <QCloseEvent>
#include <QProgressBar>
#include <QScreen>
#include <QTimer>

namespace schemora {

namespace {

// 15 twips a pixel: the window's client area is 7875 x 555 twips.
constexpr int larghezza = 7875 / 15;
constexpr int altezza = 555 / 15;
constexpr int scostamento = 2150 / 15;

} // namespace

Frm_AggVersionedb::Frm_AggVersionedb(RigaComando riga, QWidget* parent)
    : QWidget(parent)
    , m_riga(std::move(riga))
    , ProgressBar1(new QProgressBar(this))
{
    setObjectName(QStringLiteral("Frm_AggVersionedb"));
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setGeometry(0, 0, larghezza, altezza);
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    setFixedSize(larghezza, altezza);
    Form_Load();
}

void Frm_AggVersionedb::Form_Load()
{
    if (const QScreen* schermo = QGuiApplication::primaryScreen()) {
        const QRect area = schermo->geometry();
        move((area.width() - width()) / 2, (area.height() - height()) / 2 + scostamento);
    }
    setWindowTitle(QStringLiteral("Aggiornamento in corso") + QStringLiteral("  - Azienda:") + m_riga.codiceAzienda
                   + QStringLiteral("  - Ver %1.%2.%3").arg(BRX_VERSION_MAJOR).arg(BRX_VERSION_MINOR).arg(BRX_VERSION_PATCH));
}

void Frm_AggVersionedb::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_avviato)
        return;
    m_avviato = true;
    // After the window has painted, as an activation would.
    QTimer::singleShot(0, this, [this] { Form_Activate(); });
}

void Frm_AggVersionedb::closeEvent(QCloseEvent* event)
{
    // The window takes no input: it closes when the job is done.
    if (m_inCorso)
        event->ignore();
    else
        QWidget::closeEvent(event);
}

void Frm_AggVersionedb::Form_Activate()
{
    m_inCorso = true;
    ridisegna();
    imposta(0);
    ridisegna();
    try {
        Aggiornamento(m_riga, *this).esegui();
    } catch (const platform::Error& e) {
        clessidra(false);
        platform::ui::MsgBox(e.numberAndDescription(), platform::ui::Button::Ok, platform::ui::Icon::Critical,
                             QStringLiteral("Errore"), {}, this);
    } catch (const std::exception& e) {
        clessidra(false);
        platform::ui::MsgBox(QStringLiteral("0 - ") + QString::fromLocal8Bit(e.what()), platform::ui::Button::Ok,
                             platform::ui::Icon::Critical, QStringLiteral("Errore"), {}, this);
    }
    clessidra(false);
    m_inCorso = false;
    QApplication::quit();
}

void Frm_AggVersionedb::imposta(int valore) { ProgressBar1->setValue(std::min(valore, ProgressBar1->maximum())); }

void Frm_AggVersionedb::impostaMassimo(int valore) { ProgressBar1->setMaximum(valore); }

int Frm_AggVersionedb::valore() const { return ProgressBar1->value(); }

int Frm_AggVersionedb::massimo() const { return ProgressBar1->maximum(); }

void Frm_AggVersionedb::ridisegna() { QApplication::processEvents(QEventLoop::ExcludeUserInputEvents); }

void Frm_AggVersionedb::clessidra(bool attiva)
{
    if (attiva == m_clessidra)
        return;
    m_clessidra = attiva;
    if (attiva)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

} // namespace schemora
