#include "tools/schemaupgrade/Frm_AggVersionedb.h"

#include "tools/schemaupgrade/RunResult.h"
#include "tools/schemaupgrade/UpgradeJob.h"

#include "platform/errors/Error.h"
#include "platform/longjob/LongJob.h"
#include "platform/ui/MessageService.h"

#include <QApplication>
#include <QCloseEvent>
#include <QProgressBar>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <atomic>

namespace schemora {

namespace {

// 15 twips a pixel: the window's client area is 7875 x 555 twips.
constexpr int kWidth = 7875 / 15;
constexpr int kHeight = 555 / 15;
constexpr int kOffset = 2150 / 15;

// The run's bar as the worker thread moves it: kept for the window's own bar
// and handed on to the long job's window, which says which company it is.
class WorkerProgress : public Progress {
public:
    explicit WorkerProgress(QString text) : m_text(std::move(text)) {}

    void attach(platform::longjob::Progress* job) { m_job = job; }

    void setPosition(int value) override
    {
        m_position = std::min(value, m_maximum.load());
        tell();
    }
    void setMaximum(int value) override
    {
        m_maximum = value;
        tell();
    }
    int position() const override { return m_position; }
    int maximum() const override { return m_maximum; }
    // The window's thread runs its event loop all the while, and the job's
    // window has the wait cursor.
    void yieldToRepaint() override {}
    void setBusy(bool) override {}
    // Called on the worker thread only, as every other change.
    void tellWaiting(const QString& text) override
    {
        m_waiting = text;
        tell();
    }

private:
    void tell()
    {
        if (m_job)
            m_job->report(m_position, m_maximum, m_waiting.isEmpty() ? m_text : m_text + u'\n' + m_waiting);
    }

    const QString m_text;
    QString m_waiting;
    platform::longjob::Progress* m_job = nullptr;
    std::atomic<int> m_position{0};
    std::atomic<int> m_maximum{100};
};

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
    setPosition(0);
    try {
        UpgradeJob::Outcome outcome = UpgradeJob::Outcome::NotUpgraded;
        QString notMade;
        {
            // The run works beside the window, in a long job over it: both windows
            // repaint, and the run is never stopped halfway.
            platform::longjob::LongJob job(this, QStringLiteral("Schemora"));
            const QString text = QStringLiteral("Aggiornamento ditta ") + m_commandLine.companyCode;
            job.setText(text);
            WorkerProgress worker(text);
            QTimer mirror;
            mirror.setInterval(50);
            const auto showBar = [this, &worker] {
                setMaximum(worker.maximum());
                setPosition(worker.position());
            };
            connect(&mirror, &QTimer::timeout, this, showBar);
            mirror.start();
            UpgradeJob upgrade(m_commandLine, worker);
            job.runInThread([&worker, &upgrade, &outcome](platform::longjob::Progress& progress) {
                worker.attach(&progress);
                outcome = upgrade.run();
            });
            showBar();
            notMade = upgrade.notMade().join(u'\r') + QStringLiteral("\r\rRegistro: ") + upgrade.logFile();
        }
        switch (outcome) {
        case UpgradeJob::Outcome::Upgraded:
            m_result = Upgraded;
            break;
        case UpgradeJob::Outcome::NotUpgraded:
            m_result = NotUpgraded;
            break;
        case UpgradeJob::Outcome::Incomplete:
            m_result = UpgradedInPart;
            // Said where the one who ran it looks, and kept in the log.
            platform::ui::MsgBox(QStringLiteral("La struttura della ditta %1 non è stata aggiornata del tutto:\r")
                                         .arg(m_commandLine.companyCode)
                                     + notMade,
                                 platform::ui::Button::Ok, platform::ui::Icon::Exclamation,
                                 QStringLiteral("Aggiornamento incompleto"), {}, this);
            break;
        }
    } catch (const platform::Error& e) {
        platform::ui::MsgBox(e.numberAndDescription(), platform::ui::Button::Ok, platform::ui::Icon::Critical,
                             QStringLiteral("Errore"), {}, this);
    } catch (const std::exception& e) {
        platform::ui::MsgBox(QStringLiteral("0 - ") + QString::fromLocal8Bit(e.what()), platform::ui::Button::Ok,
                             platform::ui::Icon::Critical, QStringLiteral("Errore"), {}, this);
    }
    m_running = false;
    emit finished();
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
