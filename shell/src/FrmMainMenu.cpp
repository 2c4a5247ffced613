/*
 * Builds and runs the program's main window. A top band shows the operator, the concessionaire and
 * the last winning, with a clock and a small toolbar. Below it, a three-by-two grid of large
 * buttons launches module commands, and a parameters panel can cover the grid. Clicks go through
 * EseguiComando, which hands the platform launcher a context with the host, path, company, parent
 * and a close callback; launch then refreshes the band with AggiornaDati. Every resize of the
 * central widget lays the window out again from its size. Closing goes through MenuChiudi_Click:
 * confirm, close each module window as its own close box would, then open the FrmChiudi sequence
 * and start the backup. closeEvent and the launcher's close callback share that path, and
 * m_chiusuraConfermata keeps a single confirmation from being asked twice.
 */
#include "shell/src/FrmMainMenu.h"

#include "platform/errors/Error.h"
#include "platform/host/Applicazione.h"
#include "platform/launcher/EseguiComando.h"
#include "platform/paths/Paths.h"
#include "platform/process/Process.h"
#include "platform/text/ItalianDate.h"
#include "platform/ui/ErrorBox.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/SuiteIcons.h"
#include "shell/src/ProgramWindows.h"
#include "shell/src/FrmChiudi.h"
#include "shell/src/ModuloFunzioni.h"
#include "shell/src/ProgramState.h"
#include "shell/src/SessionTables.h"
#include "shell/src/RegionalText.h"
#include "shell/src/frmAbout.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QShortcutEvent>
#include <QLCDNumber>
#include <QLabel>
#include <QLoggingCategory>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QStyleOptionToolButton>
#include <QStylePainter>
#include <QTime>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <functional>

Q_LOGGING_CATEGORY(lcMainMenu, "brixola.varello.mainmenu")

namespace varello {

namespace {

using platform::ui::Button;
using platform::ui::ErrorWording;
using platform::ui::Icon;
using platform::ui::MsgBox;

// 1095 / 15 = 73 px of band height.
constexpr int kBandHeight = 1095 / 15; // twips of the design, 15 a pixel
// Below this the window's area scrolls instead of squeezing the controls.
constexpr QSize kMinimumArea(640, 400);
// The largest picture side. layOut may shrink it down to 16 on a small window.
constexpr int kGridIcon = 96;
constexpr int kIconSpacing = 10; // between a grid button's picture and its caption

// Resizes of the central area lay the window out again.
class ResizeWatcher : public QObject {
public:
    ResizeWatcher(QObject* parent, std::function<void()> onResize) : QObject(parent), m_onResize(std::move(onResize)) {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Every resize of the watched widget runs the callback, and the event still passes on
        // unchanged.
        if (event->type() == QEvent::Resize)
            m_onResize();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_onResize;
};

// Buttons in sight that share an Alt key (the panel's "&Anagrafica operatori",
// "&Anagrafica concessionari" and "&Aggiorna programma"): Qt would only move the
// focus among them; the key opens the first of them in grid order instead.
class SharedAccessKeys : public QObject {
public:
    SharedAccessKeys(QObject* parent, std::function<QList<QToolButton*>()> buttons)
        : QObject(parent), m_buttons(std::move(buttons))
    {
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Only ambiguous shortcuts are handled, meaning several widgets claim the same mnemonic.
        // Any other event goes through normally.
        if (event->type() != QEvent::Shortcut || !static_cast<QShortcutEvent*>(event)->isAmbiguous())
            return QObject::eventFilter(watched, event);
        const QKeySequence key = static_cast<QShortcutEvent*>(event)->key();
        // The list is fetched at each event, grid first and then panel. Hidden buttons are
        // skipped, so on the panel Alt+A opens "Anagrafica operatori".
        for (QToolButton* button : m_buttons()) {
            // QKeySequence::mnemonic turns "&Anagrafica" into Alt+A, the same key the shortcut
            // event carries.
            if (button->isVisible() && button->isEnabled() && QKeySequence::mnemonic(button->text()) == key) {
                // animateClick shows the press and emits clicked. Returning true keeps Qt from
                // moving the focus instead.
                button->animateClick();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<QList<QToolButton*>()> m_buttons;
};

// A grid button: its picture and caption centred together, as one block; a
// caption wider than the button goes on to a second line.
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
        // The style draws only the button's frame and background, with text and icon cleared. The
        // picture and caption are painted below as one block.
        option.text.clear();
        option.icon = QIcon();
        painter.drawComplexControl(QStyle::CC_ToolButton, option);

        constexpr int margin = 4;
        constexpr int flags = Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap | Qt::TextShowMnemonic;
        const QSize pictureSize = iconSize();
        const int captionWidth = qMax(0, width() - 2 * margin);
        const int captionHeight =
            caption.isEmpty() ? 0 : fontMetrics().boundingRect(QRect(0, 0, captionWidth, height()), flags, caption).height();
        const int blockHeight = (picture.isNull() ? 0 : pictureSize.height() + kIconSpacing) + captionHeight;
        // The block is centred vertically. For example, height 200, picture 96, spacing 10 and
        // caption 40 give a block of 146 and a top of 27.
        const int top = qMax(0, (height() - blockHeight) / 2);
        if (!picture.isNull())
            picture.paint(&painter, QRect((width() - pictureSize.width()) / 2, top, pictureSize.width(),
                                          pictureSize.height()),
                          Qt::AlignCenter, isEnabled() ? QIcon::Normal : QIcon::Disabled);
        // The caption goes at the bottom of the block, under the picture. TextShowMnemonic
        // underlines its access letter.
        style()->drawItemText(&painter, QRect(margin, top + blockHeight - captionHeight, captionWidth, captionHeight),
                              flags, palette(), isEnabled(), caption, QPalette::ButtonText);
    }
};

} // namespace

QToolButton* FrmMainMenu::makeButton(QWidget* parent, const char* name, const QString& caption,
                                   std::optional<platform::ui::SuiteIcon> icon)
{
    auto* button = new MenuButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setText(caption);
    if (icon)
        button->setIcon(platform::ui::suiteIcon(*icon));
    // The starting picture size. layOut sets the size actually used.
    button->setIconSize(QSize(kGridIcon, kGridIcon));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setAutoRaise(false);
    QFont font = button->font();
    // Three points larger than the default font, and bold.
    font.setPointSize(font.pointSize() + 3);
    font.setBold(true);
    button->setFont(font);
    // A white background with a light grey border, and a pale blue tint on hover.
    button->setStyleSheet(QStringLiteral("QToolButton { background-color: white; border: 1px solid #b0b0b0; }"
                                         "QToolButton:hover { background-color: #eef4ff; }"));
    return button;
}

FrmMainMenu::FrmMainMenu(ProgramState& state, QWidget* parent) : QMainWindow(parent), m_state(state)
{
    setObjectName(QStringLiteral("FrmMainMenu"));
    setAttribute(Qt::WA_DeleteOnClose);
    resize(1024, 700);

    // The window's area; on a screen too small for it, it scrolls.
    auto* scorrimento = new QScrollArea(this);
    scorrimento->setObjectName(QStringLiteral("Scorrimento"));
    scorrimento->setFrameShape(QFrame::NoFrame);
    // The central widget follows the viewport down to kMinimumArea, then scroll bars appear.
    scorrimento->setWidgetResizable(true);
    setCentralWidget(scorrimento);
    auto* central = new QWidget;
    central->setObjectName(QStringLiteral("Centro"));
    central->setMinimumSize(kMinimumArea);
    scorrimento->setWidget(central);
    // Kept for layOut, which reads its size.
    m_centre = central;

    // Top band: who, for which concessionaire, the last winning; clock and toolbar.
    picSearch = new QWidget(central);
    picSearch->setObjectName(QStringLiteral("picSearch"));
    picSearch->setAutoFillBackground(true);
    QPalette band = picSearch->palette();
    band.setColor(QPalette::Window, QColor(0xE8, 0xEE, 0xF6));
    picSearch->setPalette(band);

    Image1 = new QLabel(picSearch);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(platform::ui::suiteIcon(platform::ui::SuiteIcon::Program).pixmap(48, 48));
    // Centred in the 73 px band: (73 − 48) / 2 = 12.
    Image1->setGeometry(12, (kBandHeight - 48) / 2, 48, 48);

    const QStringList didascalie{QStringLiteral("Operatore:"), QStringLiteral("Concessionario:"),
                                 QStringLiteral("Ultima vincita:")};
    QFont grassetto = font();
    grassetto.setBold(true);
    for (int i = 0; i < didascalie.size(); ++i) {
        auto* label = new QLabel(didascalie.at(i), picSearch);
        label->setObjectName(QStringLiteral("lab1_%1").arg(i));
        label->setFont(grassetto);
        // Rows at a 22 px pitch, so the captions sit at y 4, 26 and 48.
        label->setGeometry(80, 4 + i * 22, 120, 20);
        lab1 << label;
    }
    // Empty until the first refresh fills them.
    LabOperatore = new QLabel(picSearch);
    LabConcessionario = new QLabel(picSearch);
    LabVincita = new QLabel(picSearch);
    const QList<QLabel*> valori{LabOperatore, LabConcessionario, LabVincita};
    const char* const nomiValori[] = {"LabOperatore", "LabConcessionario", "LabVincita"};
    for (int i = 0; i < valori.size(); ++i) {
        valori.at(i)->setObjectName(QLatin1String(nomiValori[i]));
        valori.at(i)->setGeometry(205, 4 + i * 22, 420, 20);
    }

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(100);
    // Stopped on its first timeout, so AggiornaDati runs once, from the event loop, about 100 ms
    // after Form_Load starts the timer.
    connect(Timer1, &QTimer::timeout, this, [this] {
        Timer1->stop();
        AggiornaDati();
    });

    // Eight digits are enough for HH:mm:ss.
    Orologio = new QLCDNumber(8, picSearch);
    Orologio->setObjectName(QStringLiteral("Orologio"));
    Orologio->setSegmentStyle(QLCDNumber::Flat);
    Orologio->setFrameShape(QFrame::NoFrame);
    Orologio->resize(150, kBandHeight - 16);
    // Shown at once, so the clock is not blank during its first second.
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
    QAction* assistenza = Toolbar2->addAction(platform::ui::suiteIcon(platform::ui::SuiteIcon::Assistance),
                                              QStringLiteral("Assistenza remota"));
    assistenza->setObjectName(QStringLiteral("Assistenza"));
    // Toolbar2_ButtonClick compares the data key, not the caption.
    assistenza->setData(QStringLiteral("Assistenza"));
    QAction* chiudi = Toolbar2->addAction(platform::ui::suiteIcon(platform::ui::SuiteIcon::Close), QStringLiteral("Chiudi"));
    chiudi->setObjectName(QStringLiteral("Chiudi"));
    chiudi->setData(QStringLiteral("Chiudi"));
    connect(Toolbar2, &QToolBar::actionTriggered, this,
            [this](QAction* action) { Toolbar2_ButtonClick(action->data().toString()); });
    Toolbar2->adjustSize();

    // Button grid.
    using platform::ui::SuiteIcon;
    // The order matters. layOut places button i at column i % 3 and row i / 3, and the connections
    // below use these indexes.
    m_griglia = {makeButton(central, "CmdAnag", QStringLiteral("&Anagrafica clienti"), SuiteIcon::Customers),
                 makeButton(central, "CmdStampa", QStringLiteral("&Stampe"), SuiteIcon::Prints),
                 makeButton(central, "CmdImposta", QStringLiteral("&Parametri e impostazioni"), SuiteIcon::Settings),
                 makeButton(central, "CmdVincita", QStringLiteral("&Inserimento vincita"), SuiteIcon::Winning),
                 makeButton(central, "CmdEmail", QStringLiteral("Invio &email"), SuiteIcon::Email),
                 makeButton(central, "CmdChiudi", QStringLiteral("C&hiudi"), SuiteIcon::Close)};
    connect(m_griglia[0], &QToolButton::clicked, this, [this] { launch(QStringLiteral("Anagrafica")); });
    connect(m_griglia[1], &QToolButton::clicked, this, [this] { launch(QStringLiteral("Stampe")); });
    // The settings button shows the panel and refreshes the band; it launches nothing.
    connect(m_griglia[2], &QToolButton::clicked, this, [this] {
        showPanel(true);
        AggiornaDati();
    });
    connect(m_griglia[3], &QToolButton::clicked, this, [this] { launch(QStringLiteral("Vincite")); });
    connect(m_griglia[4], &QToolButton::clicked, this, [this] { launch(QStringLiteral("email")); });
    connect(m_griglia[5], &QToolButton::clicked, this, &FrmMainMenu::MenuChiudi_Click);

    // Sub-panel over the grid.
    PanParametri = new QWidget(central);
    PanParametri->setObjectName(QStringLiteral("PanParametri"));
    m_pannello = {makeButton(PanParametri, "CmdOperatori", QStringLiteral("&Anagrafica operatori"), SuiteIcon::Operators),
                  makeButton(PanParametri, "CmdConcessionari", QStringLiteral("&Anagrafica concessionari"),
                           SuiteIcon::Concessionaires),
                  makeButton(PanParametri, "cmdIndietro", QStringLiteral("&Menu precedente"), SuiteIcon::Back),
                  makeButton(PanParametri, "CmdParametri", QStringLiteral("&Parametri"), SuiteIcon::Parameters),
                  makeButton(PanParametri, "CmdAggiorna", QStringLiteral("&Aggiorna programma"), SuiteIcon::Update),
                  makeButton(PanParametri, "CmdChiudi1", QString(), std::nullopt)};
    connect(m_pannello[0], &QToolButton::clicked, this, [this] { launch(QStringLiteral("Operatori")); });
    connect(m_pannello[1], &QToolButton::clicked, this, [this] { launch(QStringLiteral("Concessionari")); });
    connect(m_pannello[2], &QToolButton::clicked, this, [this] { showPanel(false); });
    connect(m_pannello[3], &QToolButton::clicked, this, [this] { launch(QStringLiteral("Parametri")); });
    connect(m_pannello[4], &QToolButton::clicked, this, [this] { launch(QStringLiteral("Tidewell")); });

    // Menu bar.
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    QAction* stampante = file->addAction(platform::ui::suiteIcon(SuiteIcon::Prints), QStringLiteral("Imposta stampante"));
    stampante->setObjectName(QStringLiteral("MenuStampante"));
    QAction* separatore = file->addSeparator();
    separatore->setObjectName(QStringLiteral("menuSep2"));
    QAction* menuChiudi = file->addAction(platform::ui::suiteIcon(SuiteIcon::Close), QStringLiteral("Chiudi programma"));
    menuChiudi->setObjectName(QStringLiteral("MenuChiudi"));
    connect(menuChiudi, &QAction::triggered, this, &FrmMainMenu::MenuChiudi_Click);
    QMenu* aiuto = menuBar()->addMenu(QStringLiteral("&?"));
    QAction* sysInfo = aiuto->addAction(platform::ui::suiteIcon(SuiteIcon::SystemInfo), QStringLiteral("System Info"));
    sysInfo->setObjectName(QStringLiteral("MenuSystemInfo"));
    connect(sysInfo, &QAction::triggered, this, [this] { StartSysInfo(this); });
    QAction* informazioni = aiuto->addAction(platform::ui::suiteIcon(SuiteIcon::About), QStringLiteral("Informazioni su"));
    informazioni->setObjectName(QStringLiteral("menuInformazioni"));
    connect(informazioni, &QAction::triggered, this, [this] { showAbout(m_state.percorso, this); });

    statusBar()->setObjectName(QStringLiteral("StatusBar1"));
    statusBar()->setSizeGripEnabled(false);

    // layOut runs on every size change of the central area, the first included.
    central->installEventFilter(new ResizeWatcher(this, [this] { layOut(); }));
    auto* accessKeys = new SharedAccessKeys(this, [this] { return m_griglia + m_pannello; });
    // The ambiguous shortcut event is delivered to a button, so the filter sits on each button.
    for (QToolButton* button : m_griglia + m_pannello)
        button->installEventFilter(accessKeys);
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
    // This title lasts until AggiornaDati replaces it with the hall's name.
    setWindowTitle(QStringLiteral("..:: Varello ::.. ") + Versione());
    // The window is not visible yet, so no focus is set here.
    showPanel(false);
    Timer1->start();
}

// The panel covers the grid, and the grid is hidden under it: only the buttons
// in sight answer their Alt keys ("&Anagrafica clienti" and "&Anagrafica
// operatori" would share Alt+A).
void FrmMainMenu::showPanel(bool shown)
{
    // Hidden grid buttons do not answer their Alt keys while the panel shows.
    for (QToolButton* button : std::as_const(m_griglia))
        button->setVisible(!shown);
    PanParametri->setVisible(shown);
    if (shown) {
        PanParametri->raise();
        m_pannello[0]->setFocus();
    } else if (isVisible()) {
        m_griglia[2]->setFocus();
    }
}

void FrmMainMenu::keyPressEvent(QKeyEvent* event)
{
    // Esc goes back from the panel, as "Menu precedente" does.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && PanParametri->isVisible()) {
        showPanel(false);
        return;
    }
    QMainWindow::keyPressEvent(event);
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
    const int larghezza = m_centre->width();
    // For example, a central area of 1024 × 700 gives W = 341 and H = (700 − 73) / 2 = 313.
    const int W = larghezza / 3;
    const int H = (m_centre->height() - kBandHeight) / 2;
    if (larghezza > 0)
        picSearch->setGeometry(0, 0, larghezza, kBandHeight);
    if (W > 0 && H > 0) {
        // One picture size for every button: the largest that leaves room for
        // two lines of caption.
        const int didascalia = 2 * m_griglia[0]->fontMetrics().height() + kIconSpacing + 16;
        // With the figures above, lato = clamp(min(313 − 66, 341 − 16), 16, 96) = 96.
        const int lato = qBound(16, qMin(H - didascalia, W - 16), kGridIcon);
        for (QToolButton* button : m_griglia + m_pannello)
            button->setIconSize(QSize(lato, lato));
        for (int i = 0; i < m_griglia.size(); ++i)
            m_griglia[i]->setGeometry((i % 3) * W, kBandHeight + (i / 3) * H, W, H);
        // The panel covers exactly the grid's area, and its buttons are placed relative to the
        // panel.
        PanParametri->setGeometry(m_griglia[0]->x(), m_griglia[0]->y(), 3 * W, 2 * H);
        for (int i = 0; i < m_pannello.size(); ++i)
            m_pannello[i]->setGeometry((i % 3) * W, (i / 3) * H, W, H);
    }
    // The band is laid out even when W or H is too small for the grid.
    layOutBand(larghezza);
}

void FrmMainMenu::layOutBand(int larghezza)
{
    constexpr int spazio = 8;
    // Room the values need ("Nessuna vincita registrata", an amount and a date).
    const int valori = LabOperatore->x();
    const int larghezzaValori = LabVincita->fontMetrics().horizontalAdvance(QStringLiteral("Nessuna vincita registrata"))
                                + 2 * spazio;
    // The toolbar keeps its captions where the clock and the values fit beside them.
    Toolbar2->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // If, after the toolbar, the clock and a space, the width left cannot hold the values, the
    // toolbar drops its captions.
    if (larghezza - Toolbar2->sizeHint().width() - Orologio->width() - spazio < valori + larghezzaValori)
        Toolbar2->setToolButtonStyle(Qt::ToolButtonIconOnly);
    const QSize barra = Toolbar2->sizeHint();
    // The toolbar is pinned to the right edge and centred in the band, never placed left of 0.
    Toolbar2->setGeometry(qMax(0, larghezza - barra.width()), qMax(0, (kBandHeight - barra.height()) / 2),
                          barra.width(), barra.height());
    Orologio->move(qMax(0, Toolbar2->x() - Orologio->width()), (kBandHeight - Orologio->height()) / 2);
    for (QLabel* label : {LabOperatore, LabConcessionario, LabVincita})
        label->resize(qMax(0, Orologio->x() - spazio - valori), label->height());
}

void FrmMainMenu::AggiornaDati()
{
    try {
        // The operator is shown even when a missing host ends the refresh just below.
        LabOperatore->setText(m_state.operatore);
        platform::host::Applicazione* host = m_state.host;
        // A missing host is reported through the error box in the catch below.
        if (!host)
            throw platform::objectNotSet();
        const auto parametri = openParameters(*host);
        if (parametri->isEmpty()) {
            MsgBox(QStringLiteral("Parametri non impostati, è necessario procedere alla configurazione per poter "
                                  "utilizzare correttamente il programma."),
                   Button::Ok, Icon::Information, QStringLiteral("Configurazione"), {}, this);
            // No parameters, no concessionaire (also once the row has been deleted).
            LabConcessionario->clear();
            // The command is run through EseguiComando, not launch, because launch would call
            // AggiornaDati again straight away.
            EseguiComando(QStringLiteral("Parametri"));
        } else {
            // Only the first row is used.
            parametri->moveFirst();
            // A row saved without a concessionaire shows none (the form now requires one).
            LabConcessionario->setText(NullToStr(parametri->value(QStringLiteral("CodConcessionario"))).toString());
            setWindowTitle(QStringLiteral("..:: Varelo ::..           ")
                           + NullToStr(parametri->value(QStringLiteral("NomeSala"))).toString()
                           + QStringLiteral("         ") + Versione());
        }
        const auto vincita = openLastWinning(*host);
        if (vincita->isEmpty()) {
            LabVincita->setText(QStringLiteral("Nessuna vincita registrata"));
        } else {
            vincita->moveFirst();
            // The suite's amounts and dates read the Italian way whatever the workstation's locale.
            LabVincita->setText(QStringLiteral("€ ") + italianNumberText(NullToZero(vincita->value(QStringLiteral("Vincita"))))
                                + QStringLiteral(" il ")
                                + platform::text::italianDateText(vincita->value(QStringLiteral("DataOperazione"))));
        }
    } catch (const platform::Error& e) {
        // Any platform::Error from the refresh goes to a box. Labels already set stay as they are.
        platform::ui::showError(e, {.title = QStringLiteral("Errore"), .wording = ErrorWording::NumberBlankDescription},
                                this);
    }
}

void FrmMainMenu::EseguiComando(const QString& menuCode)
{
    platform::launcher::LauncherContext context;
    context.host = m_state.host;
    context.variant = platform::launcher::Variant::MainProgram;
    context.percorso = m_state.percorso;
    context.codiceDitta = m_state.ditta;
    // A close already under way only shows its window again. Otherwise the module windows are
    // closed first, and a refusal stops the close. Unlike MenuChiudi_Click, this asks nothing and
    // starts no backup.
    context.closeProgram = [this] {
        if (m_chiudi || closeModuleWindows())
            openClosingWindow();
    };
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
    // Keys are compared case-insensitively. An unknown key does nothing.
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
    // Yes is the default answer.
    const Button risposta = MsgBox(QStringLiteral("Confermi la chiusura del programma?"), Button::Yes | Button::No,
                                   Icon::Information, {}, Button::Yes, this);
    if (risposta != Button::Yes) {
        event->ignore();
        return;
    }
    // The flag keeps MenuChiudi_Click from asking again. That method clears it when a module
    // window refuses to close, which is read just below.
    m_chiusuraConfermata = true;
    MenuChiudi_Click();
    // A module window that kept its edits keeps the program open.
    if (!m_chiusuraConfermata) {
        event->ignore();
        return;
    }
    // The main window closes now. The FrmChiudi opened by MenuChiudi_Click has no parent and
    // carries on.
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
    // With a close already under way, the module windows are not asked again.
    if (!m_chiudi && !closeModuleWindows()) {
        m_chiusuraConfermata = false;
        return;
    }
    openClosingWindow();
    // Called on every close, but m_backupAvviato lets the backup start only once.
    startBackup();
}

// The module windows are closed before the close flag is set, each as its own
// close box does: a form in editing asks about its unsaved changes, and one
// that stays open stops the program's close (the flag would drop the changes
// without asking).
bool FrmMainMenu::closeModuleWindows()
{
    QList<QPointer<QWidget>> windows;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        const Qt::WindowType type = window->windowType();
        // Popups and tooltips are left alone.
        if (window != this && window->isVisible() && type != Qt::Popup && type != Qt::ToolTip)
            windows << window;
    }
    // The list is collected first because closing changes the top-level list. A window can be gone
    // (null) or already hidden by an earlier close.
    for (const QPointer<QWidget>& window : std::as_const(windows)) {
        // close returns false when the window ignored the close event. That window is brought
        // forward, and the rest stay open.
        if (window && window->isVisible() && !window->close()) {
            window->raise();
            window->activateWindow();
            return false;
        }
    }
    return true;
}

void FrmMainMenu::openClosingWindow()
{
    // A close already under way is neither restarted nor doubled.
    if (m_chiudi) {
        m_chiudi->show();
        return;
    }
    // No parent, so it outlives the main window that closes under it. Its WA_DeleteOnClose deletes
    // it at the end of its sequence.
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
            // The program sits in the bin folder under the host's path. It gets one argument,
            // "path,companyName".
            const QString programma = platform::paths::binFile(platform::paths::resolve(percorso, QStringLiteral("bin")),
                                                               QStringLiteral("Dravena.exe"));
            if (!platform::process::startDetached(programma, {percorso + QLatin1Char(',') + host->NomeDitta()}))
                qCWarning(lcMainMenu) << "backup program not started:" << programma;
        }
        // Set even when the start failed, so a later close does not try again.
        if (backup)
            m_backupAvviato = true;
    } catch (const platform::Error& e) {
        // A host error is only logged, and the close goes on.
        qCWarning(lcMainMenu) << "backup on exit:" << e.numberAndDescription();
    }
}

} // namespace varello
