#include "shell/src/FrmMainMenu.h"

#include "platform/errors/Error.h"
#include "platform/host/Applicazione.h"
#include "platform/launcher/EseguiComando.h"
#include "platform/paths/Paths.h"
#include "platform/process/Process.h"
#include "platform/ui/MessageService.h"
#include "shell/src/ProgramWindows.h"
#include "shell/src/FrmChiudi.h"
#include "shell/src/ModuloFunzioni.h"
#include "shell/src/ProgramState.h"
#include "shell/src/SessionTables.h"
#include "shell/src/RegionalText.h"
#include "shell/src/frmAbout.h"

#include <QAction>
#include <QCloseEvent>
#include <QEvent>
#include <QLCDNumber>
#include <QLabel>
#include <QLoggingCategory>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionToolButton>
#include <QStylePainter>
#include <QTime>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

Q_LOGGING_CATEGORY(lcMainMenu, "brixola.varello.mainmenu")

namespace varello {

namespace {

using platform::ui::Button;
using platform::ui::Icon;
using platform::ui::MsgBox;

constexpr int kBandHeight = 1095 / 15; // twips of the design, 15 a pixel

// Resizes of the central area lay the window out again.
class ResizeWatcher : public QObject {
public:
    ResizeWatcher(QObject* parent, std::function<void()> onResize) : QObject(parent), m_onResize(std::move(onResize)) {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Resize)
            m_onResize();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_onResize;
};

// A grid button: its picture and caption centred together, as one block.
class MenuButton : public QToolButton {
public:
    using QToolButton::QToolButton;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QStylePainter painter(this);
        QStyleOptionToolButton option;
        initStyleOption(&option);
        const QString caption = option.text;
        const QIcon picture = option.icon;
        option.text.clear();
        option.icon = QIcon();
        painter.drawComplexControl(QStyle::CC_ToolButton, option);

        constexpr int gap = 10;
        const QSize pictureSize = iconSize();
        const int captionHeight = fontMetrics().height();
        const int blockHeight = (picture.isNull() ? 0 : pictureSize.height() + gap) + captionHeight;
        const int top = (height() - blockHeight) / 2;
        if (!picture.isNull())
            picture.paint(&painter, QRect((width() - pictureSize.width()) / 2, top, pictureSize.width(),
                                          pictureSize.height()),
                          Qt::AlignCenter, isEnabled() ? QIcon::Normal : QIcon::Disabled);
        style()->drawItemText(&painter, QRect(0, top + blockHeight - captionHeight, width(), captionHeight),
                              Qt::AlignCenter | Qt::TextShowMnemonic, palette(), isEnabled(), caption,
                              QPalette::ButtonText);
    }
};

} // namespace

QToolButton* FrmMainMenu::makeButton(QWidget* parent, const char* name, const QString& caption, int icon)
{
    auto* button = new MenuButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setText(caption);
    if (icon >= 0)
        button->setIcon(style()->standardIcon(static_cast<QStyle::StandardPixmap>(icon)));
    button->setIconSize(QSize(96, 96));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setAutoRaise(false);
    QFont font = button->font();
    font.setPointSize(font.pointSize() + 3);
    font.setBold(true);
    button->setFont(font);
    button->setStyleSheet(QStringLiteral("QToolButton { background-color: white; border: 1px solid #b0b0b0; }"
                                         "QToolButton:hover { background-color: #eef4ff; }"));
    return button;
}

FrmMainMenu::FrmMainMenu(ProgramState& state, QWidget* parent) : QMainWindow(parent), m_state(state)
{
    setObjectName(QStringLiteral("FrmMainMenu"));
    setAttribute(Qt::WA_DeleteOnClose);
    resize(1024, 700);

    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("Centro"));
    setCentralWidget(central);

    // Top band: who, for which concessionaire, the last winning; clock and toolbar.
    picSearch = new QWidget(central);
    picSearch->setObjectName(QStringLiteral("picSearch"));
    picSearch->setAutoFillBackground(true);
    QPalette band = picSearch->palette();
    band.setColor(QPalette::Window, QColor(0xE8, 0xEE, 0xF6));
    picSearch->setPalette(band);

    Image1 = new QLabel(picSearch);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(48, 48));
    Image1->setGeometry(12, (kBandHeight - 48) / 2, 48, 48);

    const QStringList didascalie{QStringLiteral("Operatore:"), QStringLiteral("Concessionario:"),
                                 QStringLiteral("Ultima vincita:")};
    QFont grassetto = font();
    grassetto.setBold(true);
    for (int i = 0; i < didascalie.size(); ++i) {
        auto* label = new QLabel(didascalie.at(i), picSearch);
        label->setObjectName(QStringLiteral("lab1_%1").arg(i));
        label->setFont(grassetto);
        label->setGeometry(80, 4 + i * 22, 120, 20);
        lab1 << label;
    }
    LabOperatore = new QLabel(QStringLiteral("Operatore:"), picSearch);
    LabConcessionario = new QLabel(QStringLiteral("Operatore:"), picSearch);
    LabVincita = new QLabel(QStringLiteral("Operatore:"), picSearch);
    const QList<QLabel*> valori{LabOperatore, LabConcessionario, LabVincita};
    const char* const nomiValori[] = {"LabOperatore", "LabConcessionario", "LabVincita"};
    for (int i = 0; i < valori.size(); ++i) {
        valori.at(i)->setObjectName(QLatin1String(nomiValori[i]));
        valori.at(i)->setGeometry(205, 4 + i * 22, 420, 20);
    }

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(100);
    connect(Timer1, &QTimer::timeout, this, [this] {
        Timer1->stop();
        AggiornaDati();
    });

    Orologio = new QLCDNumber(8, picSearch);
    Orologio->setObjectName(QStringLiteral("Orologio"));
    Orologio->setSegmentStyle(QLCDNumber::Flat);
    Orologio->setFrameShape(QFrame::NoFrame);
    Orologio->resize(150, kBandHeight - 16);
    Orologio->display(QTime::currentTime().toString(QStringLiteral("HH:mm:ss")));
    m_orologioTimer = new QTimer(this);
    m_orologioTimer->setInterval(1000);
    connect(m_orologioTimer, &QTimer::timeout, this,
            [this] { Orologio->display(QTime::currentTime().toString(QStringLiteral("HH:mm:ss"))); });
    m_orologioTimer->start();

    Toolbar2 = new QToolBar(picSearch);
    Toolbar2->setObjectName(QStringLiteral("Toolbar2"));
    Toolbar2->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    Toolbar2->setIconSize(QSize(32, 32));
    QAction* assistenza = Toolbar2->addAction(style()->standardIcon(QStyle::SP_MessageBoxQuestion),
                                              QStringLiteral("Assistenza remota"));
    assistenza->setObjectName(QStringLiteral("Assistenza"));
    assistenza->setData(QStringLiteral("Assistenza"));
    QAction* chiudi = Toolbar2->addAction(style()->standardIcon(QStyle::SP_DialogCloseButton), QStringLiteral("Chiudi"));
    chiudi->setObjectName(QStringLiteral("Chiudi"));
    chiudi->setData(QStringLiteral("Chiudi"));
    connect(Toolbar2, &QToolBar::actionTriggered, this,
            [this](QAction* action) { Toolbar2_ButtonClick(action->data().toString()); });
    Toolbar2->adjustSize();

    // Button grid.
    m_griglia = {makeButton(central, "CmdAnag", QStringLiteral("&Anagrafica clienti"), QStyle::SP_FileDialogContentsView),
                 makeButton(central, "CmdStampa", QStringLiteral("&Stampe"), QStyle::SP_FileDialogDetailedView),
                 makeButton(central, "CmdImposta", QStringLiteral("&Parametri e impostazioni"), QStyle::SP_FileDialogListView),
                 makeButton(central, "CmdVincita", QStringLiteral("&Inserimento vincita"), QStyle::SP_DialogApplyButton),
                 makeButton(central, "CmdEmail", QStringLiteral("Invio &email"), QStyle::SP_ArrowForward),
                 makeButton(central, "CmdChiudi", QStringLiteral("C&hiudi"), QStyle::SP_DialogCloseButton)};
    connect(m_griglia[0], &QToolButton::clicked, this, [this] { launch(QStringLiteral("Anagrafica")); });
    connect(m_griglia[1], &QToolButton::clicked, this, [this] { launch(QStringLiteral("Stampe")); });
    connect(m_griglia[2], &QToolButton::clicked, this, [this] {
        PanParametri->show();
        PanParametri->raise();
        AggiornaDati();
    });
    connect(m_griglia[3], &QToolButton::clicked, this, [this] { launch(QStringLiteral("Vincite")); });
    connect(m_griglia[4], &QToolButton::clicked, this, [this] { launch(QStringLiteral("email")); });
    connect(m_griglia[5], &QToolButton::clicked, this, &FrmMainMenu::MenuChiudi_Click);

    // Sub-panel over the grid.
    PanParametri = new QWidget(central);
    PanParametri->setObjectName(QStringLiteral("PanParametri"));
    m_pannello = {makeButton(PanParametri, "CmdOperatori", QStringLiteral("&Anagrafica operatori"), QStyle::SP_DirHomeIcon),
                  makeButton(PanParametri, "CmdConcessionari", QStringLiteral("&Anagrafica concessionari"),
                           QStyle::SP_DriveNetIcon),
                  makeButton(PanParametri, "cmdIndietro", QStringLiteral("&Menu precedente"), QStyle::SP_ArrowBack),
                  makeButton(PanParametri, "CmdParametri", QStringLiteral("&Parametri"), QStyle::SP_FileDialogListView),
                  makeButton(PanParametri, "CmdAggiorna", QStringLiteral("&Aggiorna programma"), QStyle::SP_BrowserReload),
                  makeButton(PanParametri, "CmdChiudi1", QString(), -1)};
    connect(m_pannello[0], &QToolButton::clicked, this, [this] { launch(QStringLiteral("Operatori")); });
    connect(m_pannello[1], &QToolButton::clicked, this, [this] { launch(QStringLiteral("Concessionari")); });
    connect(m_pannello[2], &QToolButton::clicked, this, [this] { PanParametri->hide(); });
    connect(m_pannello[3], &QToolButton::clicked, this, [this] { launch(QStringLiteral("Parametri")); });
    connect(m_pannello[4], &QToolButton::clicked, this, [this] { launch(QStringLiteral("Tidewell")); });

    // Menu bar.
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    QAction* stampante = file->addAction(style()->standardIcon(QStyle::SP_FileIcon), QStringLiteral("Imposta stampante"));
    stampante->setObjectName(QStringLiteral("MenuStampante"));
    QAction* separatore = file->addSeparator();
    separatore->setObjectName(QStringLiteral("menuSep2"));
    QAction* menuChiudi = file->addAction(style()->standardIcon(QStyle::SP_DialogCloseButton),
                                          QStringLiteral("Chiudi programma"));
    menuChiudi->setObjectName(QStringLiteral("MenuChiudi"));
    connect(menuChiudi, &QAction::triggered, this, &FrmMainMenu::MenuChiudi_Click);
    QMenu* aiuto = menuBar()->addMenu(QStringLiteral("&?"));
    QAction* sysInfo = aiuto->addAction(style()->standardIcon(QStyle::SP_ComputerIcon), QStringLiteral("System Info"));
    sysInfo->setObjectName(QStringLiteral("MenuSystemInfo"));
    connect(sysInfo, &QAction::triggered, this, [this] { StartSysInfo(this); });
    QAction* informazioni = aiuto->addAction(style()->standardIcon(QStyle::SP_MessageBoxInformation),
                                             QStringLiteral("Informazioni su"));
    informazioni->setObjectName(QStringLiteral("menuInformazioni"));
    connect(informazioni, &QAction::triggered, this, [this] { showAbout(m_state.percorso, this); });

    statusBar()->setObjectName(QStringLiteral("StatusBar1"));
    statusBar()->setSizeGripEnabled(false);

    central->installEventFilter(new ResizeWatcher(this, [this] { layOut(); }));
    Form_Load();
}

FrmMainMenu::~FrmMainMenu() = default;

FrmChiudi* FrmMainMenu::closingWindow() const
{
    return m_chiudi;
}

void FrmMainMenu::Form_Load()
{
    setWindowState(windowState() | Qt::WindowMaximized);
    setWindowTitle(QStringLiteral("..:: Varello ::.. ") + Versione());
    PanParametri->hide();
    Timer1->start();
}

void FrmMainMenu::showOnScreen()
{
    // The screen's size also where no window manager maximises it.
    if (const QScreen* screen = this->screen())
        setGeometry(screen->availableGeometry());
    showMaximized();
}

void FrmMainMenu::layOut()
{
    // A size that cannot be used leaves the controls where they were.
    const QWidget* central = centralWidget();
    if (!central)
        return;
    const int larghezza = central->width();
    const int W = larghezza / 3;
    const int H = (central->height() - kBandHeight) / 2;
    if (larghezza > 0)
        picSearch->setGeometry(0, 0, larghezza, kBandHeight);
    if (W > 0 && H > 0) {
        for (int i = 0; i < m_griglia.size(); ++i)
            m_griglia[i]->setGeometry((i % 3) * W, kBandHeight + (i / 3) * H, W, H);
        PanParametri->setGeometry(m_griglia[0]->x(), m_griglia[0]->y(), 3 * W, 2 * H);
        for (int i = 0; i < m_pannello.size(); ++i)
            m_pannello[i]->setGeometry((i % 3) * W, (i / 3) * H, W, H);
    }
    const QSize barra = Toolbar2->sizeHint();
    Toolbar2->setGeometry(qMax(0, larghezza - barra.width()), qMax(0, (kBandHeight - barra.height()) / 2),
                          barra.width(), barra.height());
    Orologio->move(qMax(0, Toolbar2->x() - Orologio->width()), (kBandHeight - Orologio->height()) / 2);
}

void FrmMainMenu::AggiornaDati()
{
    try {
        LabOperatore->setText(m_state.operatore);
        platform::host::Applicazione* host = m_state.host;
        if (!host)
            throw platform::objectNotSet();
        const auto parametri = openParameters(*host);
        if (parametri->isEmpty()) {
            MsgBox(QStringLiteral("Parametri non impostati, è necessario procedere alla configurazione per poter "
                                  "utilizzare correttamente il programma."),
                   Button::Ok, Icon::Information, QStringLiteral("Configurazione"), {}, this);
            EseguiComando(QStringLiteral("Parametri"));
        } else {
            parametri->moveFirst();
            const QVariant concessionario = parametri->value(QStringLiteral("CodConcessionario"));
            if (concessionario.isNull())
                throw platform::Error(94, QStringLiteral("Utilizzo non valido di Null"));
            LabConcessionario->setText(concessionario.toString());
            setWindowTitle(QStringLiteral("..:: Varelo ::..           ")
                           + NullToStr(parametri->value(QStringLiteral("NomeSala"))).toString()
                           + QStringLiteral("         ") + Versione());
        }
        const auto vincita = openLastWinning(*host);
        if (vincita->isEmpty()) {
            LabVincita->setText(QStringLiteral("Nessuna vincita registrata"));
        } else {
            vincita->moveFirst();
            LabVincita->setText(QStringLiteral("€ ") + regionalNumberText(NullToZero(vincita->value(QStringLiteral("Vincita"))))
                                + QStringLiteral(" il ") + regionalDateText(vincita->value(QStringLiteral("DataOperazione"))));
        }
    } catch (const platform::Error& e) {
        MsgBox(QString::number(e.number()) + QLatin1Char(' ') + e.description(), Button::Ok, Icon::Critical,
               QStringLiteral("Errore"), {}, this);
    }
}

void FrmMainMenu::EseguiComando(const QString& menuCode)
{
    platform::launcher::LauncherContext context;
    context.host = m_state.host;
    context.variant = platform::launcher::Variant::MainProgram;
    context.percorso = m_state.percorso;
    context.codiceDitta = m_state.ditta;
    context.closeProgram = [this] { openClosingWindow(); };
    context.parent = this;
    platform::launcher::EseguiComando(context, menuCode, QStringLiteral("0"));
}

void FrmMainMenu::launch(const QString& menuCode)
{
    EseguiComando(menuCode);
    AggiornaDati();
}

void FrmMainMenu::Toolbar2_ButtonClick(const QString& key)
{
    if (key.compare(QLatin1String("Chiudi"), Qt::CaseInsensitive) == 0)
        MenuChiudi_Click();
    else if (key.compare(QLatin1String("Assistenza"), Qt::CaseInsensitive) == 0)
        EseguiComando(QStringLiteral("Assistenza"));
}

void FrmMainMenu::closeEvent(QCloseEvent* event)
{
    // Closed by the program (the close sequence): nothing to ask.
    if (unloadedByProgram(this)) {
        event->accept();
        return;
    }
    const Button risposta = MsgBox(QStringLiteral("Confermi la chiusura del programma?"), Button::Yes | Button::No,
                                   Icon::Information, {}, Button::Yes, this);
    if (risposta != Button::Yes) {
        event->ignore();
        return;
    }
    m_chiusuraConfermata = true;
    MenuChiudi_Click();
    event->accept();
}

void FrmMainMenu::MenuChiudi_Click()
{
    if (!m_chiusuraConfermata) {
        const Button risposta = MsgBox(QStringLiteral("Confermi la chiusura del programma?"), Button::Yes | Button::No,
                                       Icon::Question, QStringLiteral("Chiusura"), Button::Yes, this);
        if (risposta != Button::Yes)
            return;
    }
    openClosingWindow();
    startBackup();
}

void FrmMainMenu::openClosingWindow()
{
    // A close already under way is neither restarted nor doubled.
    if (m_chiudi) {
        m_chiudi->show();
        return;
    }
    m_chiudi = new FrmChiudi(m_state);
    m_chiudi->show();
}

void FrmMainMenu::startBackup()
{
    platform::host::Applicazione* host = m_state.host;
    if (!host)
        return;
    try {
        const bool backup = host->UserBackup();
        if (backup && !m_backupAvviato) {
            const QString percorso = host->percorso();
            const QString programma = platform::paths::binFile(platform::paths::resolve(percorso, QStringLiteral("bin")),
                                                               QStringLiteral("Dravena.exe"));
            if (!platform::process::startDetached(programma, {percorso + QLatin1Char(',') + host->NomeDitta()}))
                qCWarning(lcMainMenu) << "backup program not started:" << programma;
        }
        if (backup)
            m_backupAvviato = true;
    } catch (const platform::Error& e) {
        qCWarning(lcMainMenu) << "backup on exit:" << e.numberAndDescription();
    }
}

} // namespace varello
