#include "tools/schemaupgrade/Frm_AggVersionedb.h"

#include "tools/schemaupgrade/UpgradeJob.h"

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
constexpr int kWidth = 7875 / 15;
constexpr int kHeight = 555 / 15;
constexpr int kOffset = 2150 / 15;

} // namespace

Frm_AggVersionedb::Frm_AggVersionedb(CommandLine commandLine, QWidget* parent)
    : QWidget(parent)
    , m_commandLine(std::move(commandLine))
    , ProgressBar1(new QProgressBar(this))
{
    setObjectName(QStringLiteral("Frm_AggVersionedb"));
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setGeometry(0, 0, kWidth, kHeight);
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    setFixedSize(kWidth, kHeight);
    Form_Load();
}

void Frm_AggVersionedb::Form_Load()
{
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        move((area.width() - width()) / 2, (area.height() - height()) / 2 + kOffset);
    }
    setWindowTitle(QStringLiteral("Aggiornamento in corso") + QStringLiteral("  - Azienda:")
                   + m_commandLine.companyCode
                   + QStringLiteral("  - Ver %1.%2.%3").arg(BRX_VERSION_MAJOR).arg(BRX_VERSION_MINOR).arg(BRX_VERSION_PATCH));
}

void Frm_AggVersionedb::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_started)
        return;
    m_started = true;
    // After the window has painted, as an activation would.
    QTimer::singleShot(0, this, [this] { Form_Activate(); });
}

void Frm_AggVersionedb::closeEvent(QCloseEvent* event)
{
    // The window takes no input: it closes when the job is done.
    if (m_running)
        event->ignore();
    else
        QWidget::closeEvent(event);
}

void Frm_AggVersionedb::Form_Activate()
{
    m_running = true;
    yieldToRepaint();
    setPosition(0);
    yieldToRepaint();
    try {
        UpgradeJob(m_commandLine, *this).run();
    } catch (const platform::Error& e) {
        setBusy(false);
        platform::ui::MsgBox(e.numberAndDescription(), platform::ui::Button::Ok, platform::ui::Icon::Critical,
                             QStringLiteral("Errore"), {}, this);
    } catch (const std::exception& e) {
        setBusy(false);
        platform::ui::MsgBox(QStringLiteral("0 - ") + QString::fromLocal8Bit(e.what()), platform::ui::Button::Ok,
                             platform::ui::Icon::Critical, QStringLiteral("Errore"), {}, this);
    }
    setBusy(false);
    m_running = false;
    QApplication::quit();
}

void Frm_AggVersionedb::setPosition(int value) { ProgressBar1->setValue(std::min(value, ProgressBar1->maximum())); }

void Frm_AggVersionedb::setMaximum(int value) { ProgressBar1->setMaximum(value); }

int Frm_AggVersionedb::position() const { return ProgressBar1->value(); }

int Frm_AggVersionedb::maximum() const { return ProgressBar1->maximum(); }

void Frm_AggVersionedb::yieldToRepaint() { QApplication::processEvents(QEventLoop::ExcludeUserInputEvents); }

void Frm_AggVersionedb::setBusy(bool on)
{
    if (on == m_busy)
        return;
    m_busy = on;
    if (on)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

} // namespace schemora
