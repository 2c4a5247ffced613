/*
 * Shows the frameless start-up splash and drives start-up through four steps, one every 200 ms of
 * a repeating timer. The steps connect the host and start preloading component libraries, read the
 * suite's operators, run the component check, and finally open the login window modally and close
 * the splash. The step number lives in ProgramState's splashStep and is shown in the warning
 * label. A step that throws shows its error, resets the counter and rejects the splash, and Esc is
 * swallowed so start-up cannot be cancelled from the keyboard.
 */
#include "shell/src/frmSplash.h"

#include "platform/components/ComponentRegistry.h"
#include "platform/errors/Error.h"
#include "platform/paths/Paths.h"
#include "platform/ui/ErrorBox.h"
#include "platform/ui/MessageService.h"
#include "shell/src/FrmRegistra.h"
#include "shell/src/LoginEntry.h"
#include "shell/src/ModuloFunzioni.h"
#include "shell/src/ProgramState.h"
#include "shell/src/SessionTables.h"
#include "shell/src/Startup.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <QTimer>

namespace varello {

namespace {

constexpr int kTwipsPerPixel = 15;
// Integer division: the window's 12510 by 7860 twips become 834 by 524 pixels.
constexpr int twips(int value) { return value / kTwipsPerPixel; }

// &H808000 in the window system's blue-green-red order.
const QColor kVersionColour(0x00, 0x80, 0x80);

void setTextColour(QLabel* label, const QColor& colour)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

QLabel* makeLabel(QWidget* parent, const char* name)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    return label;
}

} // namespace

frmSplash::frmSplash(ProgramState& state, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), m_state(state)
{
    // An enabled timer of the window: it counts from the window's creation, so
    // building the window and its picture takes nothing from the first 200 ms.
    Partenza = new QTimer(this);
    Partenza->setObjectName(QStringLiteral("Partenza"));
    Partenza->setInterval(200);
    // The steps are 200 ms apart, not "about" 200 ms: a coarse timer may add 5 %.
    Partenza->setTimerType(Qt::PreciseTimer);
    Partenza->setSingleShot(false);
    connect(Partenza, &QTimer::timeout, this, &frmSplash::Partenza_Timer);
    Partenza->start();

    setObjectName(QStringLiteral("frmSplash"));
    setWindowTitle(QStringLiteral("Varello"));
    setModal(true);

    ImgSplash = makeLabel(this, "ImgSplash");
    ImgSplash->setScaledContents(true);
    PicLite = makeLabel(this, "PicLite");
    ImgFreccia = makeLabel(this, "ImgFreccia");
    ImgFreccia->setScaledContents(true);
    ImgFreccia->setGeometry(twips(10800), twips(5520), twips(1200), twips(1200));

    QFont titleFont = font();
    titleFont.setPointSize(28);
    titleFont.setBold(true);
    lblTitolo = makeLabel(this, "lblTitolo");
    lblTitolo->setText(QStringLiteral("Brixola"));
    lblTitolo->setFont(titleFont);
    lblTitolo->setGeometry(twips(600), twips(2400), twips(9000), twips(900));
    lblSottotitolo = makeLabel(this, "lblSottotitolo");
    lblSottotitolo->setText(QStringLiteral("Registro antiriciclaggio delle vincite"));
    lblSottotitolo->setGeometry(twips(600), twips(3300), twips(9000), twips(400));

    lblVersion = makeLabel(this, "lblVersion");
    lblVersion->setGeometry(twips(180), twips(60), twips(6000), twips(300));
    LabInfo = makeLabel(this, "LabInfo");
    LabInfo->setGeometry(twips(180), twips(7080), twips(10000), twips(300));
    lblWarning = makeLabel(this, "lblWarning");
    lblWarning->setGeometry(twips(180), twips(6720), twips(10000), twips(300));

    Form_Load();
}

void frmSplash::Form_Load()
{
    PicLite->hide();
    lblVersion->move(twips(180), twips(60));
    setTextColour(lblVersion, kVersionColour);
    setTextColour(LabInfo, kVersionColour);
    // The size is set before the picture loads, so the window keeps it even when the picture is
    // missing.
    resize(twips(12510), twips(7860));

    // From here a failure ends the layout: no version text, not centred.
    QPixmap picture;
    if (!picture.load(platform::paths::resolve(m_state.percorso, QStringLiteral("Bin/Varello.jpg"))))
        return;
    ImgSplash->setPixmap(picture);
    ImgSplash->setGeometry(0, 0, width(), height());
    // The picture covers the whole window and is kept below every label.
    ImgSplash->lower();
    // The picture shows before the rest; no input reaches the program meanwhile.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);

    lblVersion->setText(QStringLiteral("Versione ") + versionNumbers());

    // The window's own screen is preferred, with the primary screen as fallback; with neither, the
    // window is not moved.
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        const QRect area = screen->geometry();
        move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
    }
}

void frmSplash::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // Keeps the picture covering the whole window after any resize.
    ImgSplash->setGeometry(0, 0, width(), height());
}

void frmSplash::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // Esc is accepted and dropped; otherwise QDialog would reject the splash in the middle of
        // start-up.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void frmSplash::setWarning(const QString& text)
{
    lblWarning->setText(text);
    // repaint paints at once rather than scheduling an update, since a step may keep the event
    // loop busy.
    lblWarning->repaint();
}

void frmSplash::showArrowPicture(const QString& file)
{
    QPixmap picture;
    // A file that fails to load leaves the picture already shown in place.
    if (picture.load(file))
        ImgFreccia->setPixmap(picture);
    ImgFreccia->repaint();
}

void frmSplash::Partenza_Timer()
{
    // The timer is stopped during the step, so a long step such as step 3's modal check is never
    // re-entered by another tick; it restarts once the step returns.
    Partenza->stop();
    ++m_state.splashStep;
    // The step number shows in the warning label until the step replaces it with its own text.
    lblWarning->setText(QString::number(m_state.splashStep));
    const int step = m_state.splashStep;
    qCInfo(lcStartup) << "splash step" << step;
    try {
        runStep(step);
    } catch (const platform::Error& e) {
        // A step that fails leaves the start-up: the login needs what it prepares.
        qCWarning(lcStartup).noquote() << "splash step" << step << "failed:" << e.numberAndDescription();
        const platform::ui::ErrorBox box{.icon = platform::ui::Icon::None,
                                         .wording = platform::ui::ErrorWording::NumberBlankDescription};
        platform::ui::showError(e, box, this);
        m_state.splashStep = 0;
        reject();
        return;
    }
    // After step 4 the login window has already run and the splash has been accepted, so no
    // further tick is needed.
    if (step == 4)
        return; // the splash has been closed
    Partenza->start();
}

void frmSplash::runStep(int step)
{
    auto* host = m_state.host;
    // Steps 1 to 3 need the host; step 4 does not, so it runs without one.
    if (!host && step <= 3)
        throw platform::objectNotSet();
    switch (step) {
    case 1:
        lblWarning->setText(QStringLiteral("Inizializzazione motore DB"));
        host->setPercorso(m_state.percorso);
        host->setUser(m_state.operatore);
        // Any platform::Error thrown by these calls ends start-up in Partenza_Timer.
        host->Connetti();
        // The host knows the workstation's name and address from its creation.
        LabInfo->setText(QStringLiteral("Pc : ") + host->NomePc() + QStringLiteral("     IP : ") + host->LocalIP()
                         + QStringLiteral("      MAC : ") + host->MacAddress());
        // The component check of step 3 then finds its libraries in memory.
        m_preload = std::jthread([bin = platform::paths::resolve(host->percorso(), QStringLiteral("bin"))] {
            platform::components::ComponentRegistry(bin).preloadLibraries();
        });
        break;
    case 2:
        lblWarning->setText(QStringLiteral("Lettura parametri"));
        m_state.operatori = openSuiteOperators(*host);
        break;
    case 3: {
        lblWarning->setText(QStringLiteral("Verifica Componenti in corso...."));
        // The component check runs modally over the splash, and the timer stays stopped until it
        // closes.
        FrmRegistra check(m_state, this);
        check.exec();
        break;
    }
    case 4:
        // The counter is reset before the login opens, so a later start of the splash counts again
        // from 1.
        m_state.splashStep = 0;
        lblWarning->setText(QStringLiteral("Verifica completata"));
        qCInfo(lcStartup) << "login window";
        // openLoginWindow blocks until the login window closes; only then is the splash accepted.
        openLoginWindow(m_state);
        accept();
        break;
    default:
        break;
    }
}

} // namespace varello
