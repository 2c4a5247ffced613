/*
 * Runs the program's close and logout sequences as timed dialogs that cannot be cancelled, and
 * builds the notice that the session was closed. FrmChiudi's constructor builds a frameless,
 * application-modal panel, lets Form_Load flag the host's windows for closing and list the scratch
 * folder, then starts a 300 ms timer. Each tick of Timer1_Timer advances m_step, and fixed steps
 * act in turn: 10 deletes the simulated companies and unloads the login windows, 15 empties the
 * scratch folder, 16 unloads the main menu, and 18 writes the closing row and lets go of the host.
 * At step 20 it unloads every window still open and ends the program. FrmChiusura runs the same
 * timer but only unloads the main menu, then reopens the login. Both work on the ProgramState they
 * are given by reference.
 */
#include "shell/src/FrmChiudi.h"

#include "platform/errors/Error.h"
#include "platform/host/Applicazione.h"
#include "shell/src/ProgramWindows.h"
#include "shell/src/ProgramState.h"
#include "shell/src/SessionTables.h"
#include "shell/src/frmLogin.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QLoggingCategory>
#include <QPointer>
#include <QProgressBar>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include <unistd.h>

Q_LOGGING_CATEGORY(lcClose, "brixola.varello.close")

namespace varello {

namespace {

// Twenty steps of 300 ms make about six seconds from start to end. It is also the progress bar's
// maximum.
constexpr int kSteps = 20;

QProgressBar* progressBar(QWidget* parent)
{
    auto* bar = new QProgressBar(parent);
    bar->setObjectName(QStringLiteral("Bar1"));
    bar->setRange(0, kSteps);
    bar->setValue(0);
    bar->setTextVisible(false);
    return bar;
}

} // namespace

void SequenceWindow::closeEvent(QCloseEvent* event)
{
    // Only a close made by the program goes through. The user's close button is ignored here, and
    // Esc reaches reject, which does nothing.
    if (unloadedByProgram(this))
        event->accept();
    else
        event->ignore();
}

FrmChiudi::FrmChiudi(ProgramState& state, QWidget* parent) : SequenceWindow(parent), m_state(state)
{
    setObjectName(QStringLiteral("FrmChiudi"));
    setAttribute(Qt::WA_DeleteOnClose);
    // No title: no title bar where the window manager allows it, a panel of its
    // own instead; the other windows wait for the end of the program.
    setWindowTitle(QString());
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    // Application modality blocks input to every other window while the sequence runs.
    setWindowModality(Qt::ApplicationModal);
    setMinimumWidth(360);
    auto* pannello = new QFrame(this);
    pannello->setFrameStyle(QFrame::Panel | QFrame::Raised);
    pannello->setLineWidth(2);
    Label1 = new QLabel(QStringLiteral("Chiusura archivi in corso"), pannello);
    Label1->setObjectName(QStringLiteral("Label1"));
    Bar1 = progressBar(pannello);
    auto* contenuto = new QVBoxLayout(pannello);
    contenuto->setContentsMargins(16, 12, 16, 14);
    contenuto->addWidget(Label1);
    contenuto->addWidget(Bar1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(pannello);
    // Only enumerates the scratch folder; never on screen.
    File1 = new QListWidget(this);
    File1->setObjectName(QStringLiteral("File1"));
    File1->hide();

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(300);
    connect(Timer1, &QTimer::timeout, this, &FrmChiudi::Timer1_Timer);
    // Form_Load runs before the timer starts, so the file list is taken before any step. The first
    // tick comes 300 ms later.
    Form_Load();
    Timer1->start();
}

FrmChiudi::~FrmChiudi() = default;

void FrmChiudi::Form_Load()
{
    m_step = 0;
    try {
        if (m_state.host)
            m_state.host->setChiudiFinestre(true);
    } catch (const platform::Error& e) {
        qCWarning(lcClose) << "ChiudiFinestre:" << e.numberAndDescription();
    }
    centreWindow(this);
    // The scratch folder's plain files (hidden ones are not listed and stay).
    if (!m_state.scratchFolder.isEmpty()) {
        const QDir folder(m_state.scratchFolder);
        // The list is taken once, at load, and hidden files and symlinks are left out of it. A
        // file created afterwards is not removed at step 15.
        for (const QFileInfo& file : folder.entryInfoList(QDir::Files | QDir::NoSymLinks, QDir::Name))
            File1->addItem(file.fileName());
    }
}

void FrmChiudi::Timer1_Timer()
{
    ++m_step;
    // qMin holds the bar at its maximum of 20.
    Bar1->setValue(qMin(m_step, kSteps));
    // Each case runs once, since m_step only grows. Other steps just advance the bar.
    switch (m_step) {
    case 10:
        try {
            if (m_state.host)
                deleteSimulatedCompanies(*m_state.host);
        } catch (const platform::Error& e) {
            qCWarning(lcClose) << "simulated companies:" << e.numberAndDescription();
        }
        unloadWindow(QStringLiteral("frmLogin"));
        unloadWindow(QStringLiteral("frmSplash"));
        unloadWindow(QStringLiteral("FrmRegistra"));
        break;
    case 15:
        emptyScratchFolder();
        break;
    case 16:
        unloadWindow(QStringLiteral("FrmMainMenu"));
        break;
    case 18:
        // The row is written while the host is still set. releaseHost clears it just after, and a
        // later writeClosingRow would return at once.
        writeClosingRow();
        unloadWindow(QStringLiteral("FmbAttenzione"));
        releaseHost();
        break;
    default:
        break;
    }
    // Until step 20, a tick ends here.
    if (m_step < kSteps)
        return;

    // The timer stops first, so no tick comes during the closing below.
    Timer1->stop();
    // The named windows are unloaded again, which covers any reopened since their own step.
    for (const char* name : {"FmbAttenzione", "FrmChiusura", "frmLogin", "FrmMainMenu", "FrmRegistra", "frmSplash"})
        unloadWindow(QLatin1String(name));
    // QPointer turns into null any window deleted by an earlier close in the loop.
    QList<QPointer<QWidget>> aperte;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window != this && window->isVisible())
            aperte << window;
    }
    for (const QPointer<QWidget>& window : aperte)
        unloadWindow(window.data());
    // Called again here. With the host object already moved, this only clears the host pointer.
    releaseHost();
    // The last module window is gone: so is the host (its session row is closed).
    m_releasedHost.reset();
    unloadWindow(this);
    // WA_DeleteOnClose defers the deletion, so this call still runs on a live object.
    endProgram(0);
}

void FrmChiudi::emptyScratchFolder()
{
    if (m_state.scratchFolder.isEmpty())
        return;
    // Compared with each file's owner below, so files of other users are skipped.
    const uint me = ::getuid();
    for (int i = 0; i < File1->count(); ++i) {
        // Names come from the load-time list. Each file is checked again now, because it may have
        // changed or gone since then.
        const QString file = m_state.scratchFolder + QLatin1Char('/') + File1->item(i)->text();
        const QFileInfo info(file);
        // Only our own plain files; one in use or not ours stays.
        if (!info.isFile() || info.isSymLink() || info.ownerId() != me)
            continue;
        // A file that cannot be removed is logged at info level, and the loop goes on.
        if (!QFile::remove(file))
            qCInfo(lcClose) << "scratch file stays:" << file;
    }
}

void FrmChiudi::writeClosingRow()
{
    // With no operator logged in or no host, no closing row is written.
    if (m_state.operatore.isEmpty() || !m_state.host)
        return;
    try {
        writeAccessLog(*m_state.host, m_state.host->user(), kClosing);
    } catch (const platform::Error& e) {
        qCWarning(lcClose) << "closing row:" << e.numberAndDescription();
    }
}

void FrmChiudi::releaseHost()
{
    // The shared pointer is cleared first, so the rest of the program sees no host. The owning
    // object moves here and lives on until step 20 resets it.
    m_state.host = nullptr;
    if (m_state.hostObject)
        m_releasedHost = std::move(m_state.hostObject);
}

FrmChiusura::FrmChiusura(ProgramState& state, QWidget* parent) : SequenceWindow(parent), m_state(state)
{
    setObjectName(QStringLiteral("FrmChiusura"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Disconnessione In corso"));
    setMinimumWidth(360);
    Bar1 = progressBar(this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Bar1);
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(300);
    connect(Timer1, &QTimer::timeout, this, &FrmChiusura::Timer1_Timer);

    // Unlike Form_Load, no platform::Error from the host is caught here.
    m_step = 0;
    if (m_state.host)
        m_state.host->setChiudiFinestre(true);
    centreWindow(this);
    Timer1->start();
}

void FrmChiusura::Timer1_Timer()
{
    ++m_step;
    Bar1->setValue(qMin(m_step, kSteps));
    // Step 16 is the only one that acts before the end.
    if (m_step == 16)
        unloadWindow(QStringLiteral("FrmMainMenu"));
    if (m_step < kSteps)
        return;
    Timer1->stop();
    // The login comes up first: the logout window is never the last one
    // standing, and nothing of it is used once it is closed.
    openLoginWindowModeless(m_state);
    unloadWindow(this);
}

FmbAttenzione::FmbAttenzione(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FmbAttenzione"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Attenzione!!"));
    auto* Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    // The current style's warning icon, drawn at 48 px.
    Image1->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(48, 48));
    auto* Label1 = new QLabel(QStringLiteral("Attenzione! è stata chiusa la sessione dall'amministrazione!"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    auto* Label2 = new QLabel(QStringLiteral("è necessario rilanciare il programma per continuare a lavorare!"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Image1);
    layout->addWidget(Label1);
    layout->addWidget(Label2);
    // The notice is placed at the top-left corner of its screen.
    move(0, 0);
}

} // namespace varello
