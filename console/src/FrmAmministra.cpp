/*
 * Builds the administration main window: a menu bar, a toolbar, a title strip, a splitter with an
 * operations tree on the left and command panels over a list on the right, and a status bar with a
 * live date and time. The constructor builds these parts in a fixed order, stacks them in one
 * vertical layout and then calls Form_Load. Form_Load sets the caption, centres and maximises the
 * window and starts a timer whose first tick loads the data once and reports an interrupted update
 * run. Clicks on the tree and the toolbar are routed to Visualizza by a section key; tree clicks
 * on a company or log node also set the shared ProgramState's current company. Every closing path
 * ends the program through that state, and m_closing keeps closeEvent from ending it a second
 * time.
 */
#include "console/src/FrmAmministra.h"

#include "console/src/AccessLogView.h"
#include "console/src/CompaniesView.h"
#include "console/src/ConsoleLauncher.h"
#include "console/src/ConsoleTables.h"
#include "console/src/FrmUtilityDatabase.h"
#include "console/src/ImgMenu.h"
#include "console/src/ProgramState.h"
#include "console/src/ProgramVersion.h"
#include "console/src/SessionsView.h"
#include "console/src/UpdateView.h"
#include "console/src/UsersView.h"
#include "console/src/UtilityAccess.h"
#include "platform/errors/Error.h"
#include "platform/systemdb/UpdateRunLock.h"
#include "platform/text/ItalianDate.h"
#include "platform/ui/ErrorBox.h"
#include "platform/ui/FormParts.h"
#include "platform/ui/MessageService.h"
#include "platform/clock/Clock.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDate>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QTime>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdlib>

namespace amministrazione {

namespace {

using platform::ui::Button;
using platform::ui::Icon;
using platform::ui::MsgBox;
using platform::ui::named;
using platform::ui::twips;

// Converts pixels to twips at the fixed rate of 15 per pixel, which is the rate at 96 pixels per
// inch. For example, 60 pixels gives 900 twips; widths are compared with twips constants in this
// form.
constexpr int toTwips(int pixels)
{
    return pixels * 15;
}

// autoFillBackground is needed for the palette's Window colour to be painted; without it the frame
// stays transparent and shows its parent.
QFrame* strip(QWidget* parent, const char* name, const QColor& colour)
{
    auto* frame = named(new QFrame(parent), name);
    frame->setAutoFillBackground(true);
    QPalette palette = frame->palette();
    palette.setColor(QPalette::Window, colour);
    frame->setPalette(palette);
    return frame;
}

// autoDefault is off so a focused button never becomes a default that the Enter key presses.
QPushButton* button(QWidget* parent, const char* name, const char* caption)
{
    auto* pushButton = named(new QPushButton(QString::fromUtf8(caption), parent), name);
    pushButton->setAutoDefault(false);
    return pushButton;
}

QLabel* label(QWidget* parent, const char* name, const char* text)
{
    return named(new QLabel(QString::fromUtf8(text), parent), name);
}

// A command panel: its commands in a row, and under them what it tells (the
// company and the state) or asks.
void layOutPanel(QFrame* panel, const QList<QWidget*>& commands, const QList<QWidget*>& below = {})
{
    // The commands must not be empty, because last() is read below. A progress bar gets stretch 1
    // and fills the row; otherwise a trailing stretch packs the commands to the left. The widgets
    // below get stretch i+1, so with two labels the first takes a third of the spare width and the
    // second takes two thirds.
    auto* grid = new QGridLayout(panel);
    auto* row = new QHBoxLayout;
    for (QWidget* command : commands)
        row->addWidget(command, command->inherits("QProgressBar") ? 1 : 0);
    if (!commands.last()->inherits("QProgressBar"))
        row->addStretch();
    grid->addLayout(row, 0, 0);
    if (!below.isEmpty()) {
        auto* second = new QHBoxLayout;
        for (int i = 0; i < below.size(); ++i)
            second->addWidget(below.at(i), i + 1);
        grid->addLayout(second, 1, 0);
    }
}

} // namespace

// The order of the steps matters: m_splitter must exist before the two pane builders add to it,
// and Form_Load comes last because it starts Timer1 and changes the caption that the title label
// follows.
FrmAmministra::FrmAmministra(ProgramState& state, QWidget* parent)
    : QMainWindow(parent), m_state(state), m_caption(QStringLiteral("..:: Amministrazione ::.. "))
{
    setObjectName(QStringLiteral("FrmAmministra"));
    // The window deletes itself once it is closed, so no pointer to it may be kept past the close.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(m_caption);
    resize(900, 600);

    m_client = new QWidget(this);
    setCentralWidget(m_client);

    // Timer1_Timer stops the timer on its first tick, so the load runs once, about 100 ms after
    // control returns to the event loop, and not inside the constructor.
    Timer1 = named(new QTimer(this), "Timer1");
    Timer1->setInterval(100);
    connect(Timer1, &QTimer::timeout, this, &FrmAmministra::Timer1_Timer);

    buildMenus();
    buildToolbar();
    picTitles = strip(m_client, "picTitles", QColor(52, 86, 140));
    auto* titles = new QHBoxLayout(picTitles);
    titles->setContentsMargins(8, 0, 8, 0);
    // The title strip repeats the caption, which a full-screen window may not show.
    auto* caption = named(new QLabel(picTitles), "lblTitolo");
    caption->setStyleSheet(QStringLiteral("color: white; font-weight: bold;"));
    // The setWindowTitle call above ran before this connection, so the label stays empty until
    // Form_Load sets the title again with the version appended.
    connect(this, &QWidget::windowTitleChanged, caption, &QLabel::setText);
    titles->addWidget(caption);
    picTitles->setFixedHeight(twips(kTitlesHeight));
    // The panes fill what the toolbar, the titles and the status bar leave.
    m_splitter = named(new QSplitter(Qt::Horizontal, m_client), "Splitter");
    buildLeftPane();
    buildRightPane();
    buildStatusBar();
    buildViews();
    // The strips keep their natural or fixed heights, and only the splitter (stretch 1) takes the
    // height that is left over.
    auto* client = new QVBoxLayout(m_client);
    client->setContentsMargins(0, 0, 0, 0);
    client->setSpacing(0);
    client->addWidget(Toolbar);
    client->addWidget(picTitles);
    client->addWidget(m_splitter, 1);
    client->addWidget(StatusBar);

    Form_Load();
}

FrmAmministra::~FrmAmministra() = default;

void FrmAmministra::buildMenus()
{
    QMenu* file = named(menuBar()->addMenu(QStringLiteral("File")), "MenuFile");
    QAction* chiudi = named(file->addAction(QStringLiteral("Chiudi")), "MenuChiudi");
    connect(chiudi, &QAction::triggered, this, &FrmAmministra::MenuChiudi_Click);

    QMenu* strumenti = named(menuBar()->addMenu(QStringLiteral("&Strumenti")), "MenuStrumenti");
    MenuStrumentiUtilityDB = named(strumenti->addAction(QStringLiteral("&Utility database")), "MenuStrumentiUtilityDB");
    // The advanced utilities entry starts disabled; while it stays disabled, the access-code
    // prompt cannot be reached.
    MenuStrumentiUtilityDB->setEnabled(false);
    connect(MenuStrumentiUtilityDB, &QAction::triggered, this, &FrmAmministra::MenuStrumentiUtilityDB_Click);

    QMenu* info = named(menuBar()->addMenu(QStringLiteral("?")), "MenuInfo");
    QAction* su = named(info->addAction(QStringLiteral("Informazioni su")), "MenuInfoSu");
    connect(su, &QAction::triggered, this, &FrmAmministra::MenuInfoSu_Click);
}

void FrmAmministra::buildToolbar()
{
    Toolbar = named(new QToolBar(m_client), "Toolbar");
    Toolbar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    Toolbar->setIconSize(QSize(24, 24));
    Toolbar->setMovable(false);
    // A row whose key is null becomes a separator. Every other key serves as the action's object
    // name and as the value that Toolbar_ButtonClick matches. image is an index into imageList1.
    const struct {
        const char* caption;
        const char* key;
        const char* tip;
        int image;
    } buttons[] = {{"Gestione Sessioni", "Sessioni", "Sessioni Attive", 1},
                   {"Aggiornamento", "Aggiorna", "Aggiornamento Strutture", 2},
                   {nullptr, nullptr, nullptr, 0},
                   {"Chiudi Programma", "Chiudi", "Chiudi Amministrazione", 6},
                   {nullptr, nullptr, nullptr, 0}};
    for (const auto& b : buttons) {
        if (!b.key) {
            Toolbar->addSeparator();
            continue;
        }
        QAction* action = named(Toolbar->addAction(imageList1(b.image), QString::fromUtf8(b.caption)), b.key);
        action->setToolTip(QString::fromUtf8(b.tip));
        const QString key = QString::fromUtf8(b.key);
        // The key is captured by value, because the table's pointers are only read here and a
        // QString copy lives as long as the connection.
        connect(action, &QAction::triggered, this, [this, key] { Toolbar_ButtonClick(key); });
    }
}

void FrmAmministra::buildLeftPane()
{
    // Picture1 holds, from top to bottom, the header (Picture2), a coloured strip (Picture3), the
    // tree and a footer (Picture4). The three strips have fixed heights in twips, and the tree
    // takes the rest.
    Picture1 = strip(m_client, "Picture1", QColor(226, 233, 243));
    Picture2 = strip(Picture1, "Picture2", QColor(190, 206, 230));
    auto* header = new QHBoxLayout(Picture2);
    header->setContentsMargins(6, 2, 6, 2);
    auto* image = named(new QLabel(Picture2), "Image1");
    image->setPixmap(imgMenu(2).pixmap(24, 24));
    auto* gestione = label(Picture2, "Label1", "Gestione");
    QFont bold = gestione->font();
    bold.setBold(true);
    gestione->setFont(bold);
    header->addWidget(image);
    header->addWidget(gestione, 1);
    Picture3 = strip(Picture1, "Picture3", QColor(52, 86, 140));
    TreeOperazioni = named(new QTreeWidget(Picture1), "TreeOperazioni");
    TreeOperazioni->setHeaderHidden(true);
    TreeOperazioni->setColumnCount(1);
    connect(TreeOperazioni, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* node) { TreeOperazioni_NodeClick(node); });
    Picture4 = strip(Picture1, "Picture4", QColor(190, 206, 230));
    Picture2->setFixedHeight(twips(kPicture2Height));
    Picture3->setFixedHeight(twips(kPicture3Height));
    Picture4->setFixedHeight(twips(kPicture4Height));
    auto* pane = new QVBoxLayout(Picture1);
    pane->setContentsMargins(0, 0, 0, 0);
    pane->setSpacing(0);
    pane->addWidget(Picture2);
    pane->addWidget(Picture3);
    auto* tree = new QHBoxLayout;
    // The tree leaves a 50-twip gap on its right, between itself and the splitter handle.
    tree->setContentsMargins(0, 0, twips(50), 0);
    tree->addWidget(TreeOperazioni);
    pane->addLayout(tree, 1);
    pane->addWidget(Picture4);
    Picture1->setMinimumWidth(twips(kSideMinimum));
}

void FrmAmministra::buildRightPane()
{
    Lista = named(new QFrame(m_client), "Lista");

    PicComandiSezione = named(new QFrame(Lista), "PicComandiSezione");
    QPushButton* chiudiSessione = button(PicComandiSezione, "CmdChiudiSessione", "Termina Sessione");
    // These buttons are plain locals; after the connect calls below they are reached only through
    // their slots and their object names.
    QPushButton* aggiornaSessioni = button(PicComandiSezione, "CmdAggiornaSessioni", "Aggiorna Sessioni");
    QPushButton* messaggioTutti = button(PicComandiSezione, "cmdInviaMessaggioTutti", "Invia Messaggio a Tutti");
    QPushButton* azzeraSessioni = button(PicComandiSezione, "CmdAzzeraSessioni", "Azzera Sessioni");
    QPushButton* messaggio = button(PicComandiSezione, "CmdInviaMessaggio", "Invia Messaggio");
    ChkSessioniChiuse = named(new QCheckBox(QStringLiteral("Visualizza anche le sessioni chiuse"), PicComandiSezione),
                              "ChkSessioniChiuse");
    layOutPanel(PicComandiSezione, {chiudiSessione, aggiornaSessioni, messaggioTutti, azzeraSessioni, messaggio},
                {ChkSessioniChiuse});
    connect(chiudiSessione, &QPushButton::clicked, this, &FrmAmministra::CmdChiudiSessione_Click);
    connect(aggiornaSessioni, &QPushButton::clicked, this, &FrmAmministra::CmdAggiornaSessioni_Click);
    connect(messaggioTutti, &QPushButton::clicked, this, &FrmAmministra::cmdInviaMessaggioTutti_Click);
    connect(azzeraSessioni, &QPushButton::clicked, this, &FrmAmministra::CmdAzzeraSessioni_Click);
    connect(messaggio, &QPushButton::clicked, this, &FrmAmministra::CmdInviaMessaggio_Click);
    connect(ChkSessioniChiuse, &QCheckBox::clicked, this, &FrmAmministra::ChkSessioniChiuse_Click);

    PicComandi = named(new QFrame(Lista), "PicComandi");
    // Compaction and the server's memory take the same place: one shows at a time.
    cmdCompatta = button(PicComandi, "cmdCompatta", "Compatta database");
    cmdSetMemorySQL = button(PicComandi, "cmdSetMemorySQL", "Imposta RAM");
    QPushButton* nuovaAzienda = button(PicComandi, "CmdNuovaAzienda", "Nuova Azienda");
    QPushButton* eliminaAzienda = button(PicComandi, "CmdEliminaAzienda", "Elimina Azienda");
    QPushButton* aggiorna = button(PicComandi, "CmdAggiorna", "Aggiorna Struttura");
    LabInfo = label(PicComandi, "LabInfo", "Azienda: ->");
    LabInfo2 = label(PicComandi, "LabInfo2", "Info: ->");
    layOutPanel(PicComandi, {nuovaAzienda, eliminaAzienda, aggiorna, cmdCompatta, cmdSetMemorySQL}, {LabInfo, LabInfo2});
    connect(nuovaAzienda, &QPushButton::clicked, this, &FrmAmministra::CmdNuovaAzienda_Click);
    connect(eliminaAzienda, &QPushButton::clicked, this, &FrmAmministra::CmdEliminaAzienda_Click);
    connect(aggiorna, &QPushButton::clicked, this, &FrmAmministra::CmdAggiorna_Click);
    connect(cmdCompatta, &QPushButton::clicked, this, &FrmAmministra::cmdCompatta_Click);
    connect(cmdSetMemorySQL, &QPushButton::clicked, this, &FrmAmministra::cmdSetMemorySQL_Click);

    PicAggiorna = named(new QFrame(Lista), "PicAggiorna");
    LabInfoA = label(PicAggiorna, "LabInfoA", "Azienda: ->");
    LabInfoAA = label(PicAggiorna, "LabInfoAA", "Info: ->");
    QPushButton* sblocca = button(PicAggiorna, "Command1", "Sblocca Aggiornamento");
    QPushButton* aggiornaProgramma = button(PicAggiorna, "Command3", "Aggiorna Programma");
    layOutPanel(PicAggiorna, {sblocca, aggiornaProgramma}, {LabInfoA, LabInfoAA});
    connect(sblocca, &QPushButton::clicked, this, &FrmAmministra::Command1_Click);
    connect(aggiornaProgramma, &QPushButton::clicked, this, &FrmAmministra::Command3_Click);

    PicUtenti = named(new QFrame(Lista), "PicUtenti");
    QPushButton* eliminaUtente = button(PicUtenti, "CmdEliminaUtente", "EliminaUtente");
    QPushButton* nuovoUtente = button(PicUtenti, "CmdNuovoUtente", "Nuovo Utente");
    layOutPanel(PicUtenti, {eliminaUtente, nuovoUtente});
    connect(eliminaUtente, &QPushButton::clicked, this, &FrmAmministra::CmdEliminaUtente_Click);
    connect(nuovoUtente, &QPushButton::clicked, this, &FrmAmministra::CmdNuovoUtente_Click);

    PicLogAccessi = named(new QFrame(Lista), "PicLogAccessi");
    QPushButton* azzeraLog = button(PicLogAccessi, "CmdAzzeraLog", "Azzera Log");
    connect(azzeraLog, &QPushButton::clicked, this, &FrmAmministra::CmdAzzeraLog_Click);
    Bar1 = named(new QProgressBar(PicLogAccessi), "Bar1");
    Bar1->setRange(0, 100);
    Bar1->setValue(0);
    LabInfoLog = label(PicLogAccessi, "LabInfoLog", "Azienda: ->");
    LabInfo3 = label(PicLogAccessi, "LabInfo3", "Info: ->");
    layOutPanel(PicLogAccessi, {azzeraLog, Bar1}, {LabInfoLog, LabInfo3});

    ListaSessioni = named(new QTreeWidget(Lista), "ListaSessioni");
    ListaSessioni->setRootIsDecorated(false);
    ListaSessioni->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ListaSessioni->setAllColumnsShowFocus(true);
    ListaSessioni->setSortingEnabled(false); // the window sorts, as the column clicks say
    ListaSessioni->header()->setSectionsClickable(true);
    ListaSessioni->header()->setStretchLastSection(false);
    connect(ListaSessioni, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item) { ListaSessioni_ItemClick(item); });
    connect(ListaSessioni->header(), &QHeaderView::sectionClicked, this,
            [this](int column) { ListaSessioni_ColumnClick(column + 1); });

    // The five panels take the same place over the list: one shows at a time.
    auto* pane = new QVBoxLayout(Lista);
    pane->setContentsMargins(twips(kComandiMargin), twips(kComandiMargin), twips(kComandiMargin), 0);
    pane->setSpacing(0);
    for (QFrame* panel : {PicComandi, PicComandiSezione, PicLogAccessi, PicUtenti, PicAggiorna}) {
        // Every panel gets the same fixed height, so switching between panels never moves the list
        // below them.
        panel->setFixedHeight(twips(kComandiHeight));
        pane->addWidget(panel);
    }
    pane->addWidget(ListaSessioni, 1);
    Lista->setMinimumWidth(twips(kSideMinimum));

    // Dragged, the handle shows where it goes and the panes follow at the release.
    m_splitter->addWidget(Picture1);
    m_splitter->addWidget(Lista);
    m_splitter->setChildrenCollapsible(false);
    m_splitter->setOpaqueResize(false);
    m_splitter->setHandleWidth(twips(kSplitterWidth));
    m_splitter->setStretchFactor(0, 0);
    m_splitter->setStretchFactor(1, 1);
    QSplitterHandle* handle = named(m_splitter->handle(1), "imgSplitter");
    handle->setCursor(Qt::SplitHCursor);
    // The left pane starts at kSplitterStart. The right pane gets the rest of the window's current
    // width, which at this point is the 900 pixels set in the constructor, but never less than
    // kSideMinimum.
    m_splitter->setSizes({twips(kSplitterStart), std::max(twips(kSideMinimum), width() - twips(kSplitterStart))});
}

void FrmAmministra::buildStatusBar()
{
    StatusBar = named(new QStatusBar(m_client), "StatusBar");
    StatusBar->setSizeGripEnabled(false);
    // The state panel takes all the spare width (stretch 1). The date and the time are permanent
    // widgets at the right end, where temporary status messages cannot hide them.
    m_statoPanel = new QLabel(QStringLiteral("Stato"), StatusBar);
    m_datePanel = named(new QLabel(StatusBar), "StatusBarData");
    m_timePanel = named(new QLabel(StatusBar), "StatusBarOra");
    for (QLabel* panel : {m_statoPanel, m_datePanel, m_timePanel})
        panel->setContentsMargins(6, 0, 6, 0);
    StatusBar->addWidget(m_statoPanel, 1);
    StatusBar->addPermanentWidget(m_datePanel);
    StatusBar->addPermanentWidget(m_timePanel);
    m_clock = named(new QTimer(this), "StatusBarTimer");
    m_clock->setInterval(1000);
    connect(m_clock, &QTimer::timeout, this, &FrmAmministra::showDateAndTime);
    m_clock->start();
    // The panels are filled once right away, so they are not blank during the first second before
    // the clock's first tick.
    showDateAndTime();
}

void FrmAmministra::showDateAndTime()
{
    // The time shows minutes only, so refreshing every second keeps it at most about a second
    // behind.
    m_datePanel->setText(platform::text::italianDateText(platform::clock::today()));
    m_timePanel->setText(QTime::currentTime().toString(QStringLiteral("HH:mm")));
}

void FrmAmministra::Form_Load()
{
    // The caption becomes the fixed caption, four spaces and the version. Through the connection
    // in the constructor, the title strip shows the same text.
    setWindowTitle(m_caption + QStringLiteral("    ") + Versione());
    // Centred at the size it was drawn with (its panes are placed by hand, so it
    // has no size of its contents to take).
    if (const QScreen* screen = this->screen()) {
        const QRect area = screen->availableGeometry();
        // For example, with an available area of 1920×1040 at (0, 0) and a window of 900×600, the
        // window moves to (510, 220). The maximise below keeps this as the position the window
        // returns to when it is restored.
        move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
    }
    setWindowState(windowState() | Qt::WindowMaximized);
    Timer1->start();
    Visualizza(QStringLiteral("Sessioni"));
}

void FrmAmministra::Timer1_Timer()
{
    // The timer is stopped before anything else, which makes the tick one-shot.
    Timer1->stop();
    caricaDati();
    reportInterruptedUpdate();
}

void FrmAmministra::reportInterruptedUpdate()
{
    try {
        const platform::db::RecordsetPtr run = updateRun(m_state);
        // A run record is reported only when the update lock is not held. A held lock means a run
        // is in progress, and an empty or missing record means there is nothing to report.
        if (!run || run->isEmpty() || platform::systemdb::UpdateRunLock::isHeld(m_state.PercorsoProgramma))
            return;
        run->moveFirst();
        MsgBox(platform::systemdb::interruptedUpdateMessage(
                   platform::text::italianDateText(run->value(QStringLiteral("idData")).toDate()),
                   run->text(QStringLiteral("Orario")), run->text(QStringLiteral("descrizione"))),
               Button::Ok, Icon::Exclamation, {}, {}, this);
    } catch (const platform::Error& e) {
        // A failed lookup is only logged, so it never blocks the window from opening.
        qCWarning(lcAmministrazione).noquote() << "update run:" << e.numberAndDescription();
    }
}

void FrmAmministra::Form_Resize()
{
    // Minimised or not yet shown: the window has no size of its own to keep.
    if (isMinimized() || !isVisible())
        return;
    // If the window is narrower than kWindowMinimumWidth in twips, it is widened to the width
    // keptWindowWidth gives. That resize raises resizeEvent again, so this method runs once more
    // with the new width.
    if (toTwips(width()) < kWindowMinimumWidth)
        resize(twips(keptWindowWidth(toTwips(width()))), height());
}

void FrmAmministra::SizeControls(double x)
{
    const QList<int> sizes = m_splitter->sizes();
    const int total = sizes.value(0) + sizes.value(1);
    // The position is computed in twips over both panes plus the handle. The left size converted
    // back to pixels goes to the first pane, and the second pane gets what remains of the pane
    // total, never below 0. For example, with panes of 300 and 600 pixels, total is 900 and 900
    // plus the handle width goes to splitterPosition in twips.
    const int left = twips(splitterPosition(x, toTwips(total + m_splitter->handleWidth())));
    m_splitter->setSizes({left, std::max(0, total - left)});
}

void FrmAmministra::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    Form_Resize();
}

void FrmAmministra::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    Form_Resize();
}

void FrmAmministra::TreeOperazioni_NodeClick(QTreeWidgetItem* node)
{
    if (!node)
        return;
    try {
        // The key has the form "section:code". For example, "Aziende:XYZ" gives the section
        // "Aziende" and the code "XYZ". Nodes without a colon are ignored, and with more than one
        // colon only the second part is taken as the code. Sections are compared without regard to
        // letter case.
        const QString key = node->data(0, kKeyRole).toString();
        if (!key.contains(QLatin1Char(':')))
            return;
        const QStringList parts = key.split(QLatin1Char(':'));
        const QString sezione = parts.value(0);
        const QString codice = parts.value(1);
        const auto is = [&sezione](const char* name) {
            return sezione.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
        };
        if (is("Aziende")) {
            // Company nodes also pass the node's image value. Visualizza runs before
            // AziendaCorrente is set, so during that call the state still holds the previous
            // company.
            Visualizza(sezione, codice, node->data(0, kImageRole).toInt());
            m_state.AziendaCorrente = codice;
        } else if (is("Log")) {
            Visualizza(sezione, codice);
            m_state.AziendaCorrente = codice;
        } else if (is("Utenti") || is("Sessioni") || is("Aggiorna")) {
            Visualizza(sezione, codice);
        } else if (is("Backup")) {
            // The backup node's code selects the action: "I" runs the BackupConfig command with
            // "0", "M" runs the backup, and any other code does nothing.
            if (codice.compare(QLatin1String("I"), Qt::CaseInsensitive) == 0)
                EseguiComando(m_state, QStringLiteral("BackupConfig"), QStringLiteral("0"), this);
            else if (codice.compare(QLatin1String("M"), Qt::CaseInsensitive) == 0)
                EseguiBackup(m_state, QStringLiteral("Backup"), this);
        }
    } catch (const platform::Error& e) {
        platform::ui::showError(e, {.title = QStringLiteral("Errore")}, this);
    }
}

void FrmAmministra::ListaSessioni_ItemClick(QTreeWidgetItem* item)
{
    m_pane->setCurrent(item);
}

void FrmAmministra::ListaSessioni_ColumnClick(int index)
{
    // index counts from 1, and columns above 12 are ignored. Clicking the sorted column again
    // flips the order between 0 (ascending) and 1 (descending); a new column keeps the current
    // order. For example, clicking column 3 sets m_sortKey to 2, and clicking it again flips the
    // order.
    if (index > 12)
        return;
    if (m_sortKey == index - 1)
        m_sortOrder = m_sortOrder == 0 ? 1 : 0;
    else
        m_sortKey = index - 1;
    m_sorted = true;
    sortList();
}

void FrmAmministra::sortList()
{
    // Nothing is sorted before the first column click, or when the chosen column is beyond the
    // list's current column count. Otherwise the last chosen column and order are applied again.
    if (!m_sorted || m_sortKey >= ListaSessioni->columnCount())
        return;
    const Qt::SortOrder order = m_sortOrder == 0 ? Qt::AscendingOrder : Qt::DescendingOrder;
    ListaSessioni->sortItems(m_sortKey, order);
    ListaSessioni->header()->setSortIndicatorShown(true);
    ListaSessioni->header()->setSortIndicator(m_sortKey, order);
}

void FrmAmministra::Toolbar_ButtonClick(const QString& key)
{
    // Keys are matched without regard to letter case, and unknown keys are ignored.
    if (key.compare(QLatin1String("Sessioni"), Qt::CaseInsensitive) == 0)
        Visualizza(QStringLiteral("Sessioni"));
    else if (key.compare(QLatin1String("Aggiorna"), Qt::CaseInsensitive) == 0)
        Visualizza(QStringLiteral("Aggiorna"));
    else if (key.compare(QLatin1String("Chiudi"), Qt::CaseInsensitive) == 0)
        ChiudiProgramma();
}

void FrmAmministra::MenuChiudi_Click()
{
    ScaricaEChiudi();
}

void FrmAmministra::MenuInfoSu_Click()
{
    MsgBox(QStringLiteral("Amministrazione Brixola"), Button::Ok, Icon::Information, QStringLiteral("Info"), {}, this);
}

void FrmAmministra::MenuStrumentiUtilityDB_Click()
{
    // A cancelled prompt gives no value and returns at once. The typed code is checked against the
    // program path and today's date.
    const std::optional<QString> typed = platform::ui::InputBox(
        QStringLiteral("Inserire il codice per accedere alle utility avanzate"), QStringLiteral("Password richiesta"),
        {}, this);
    if (!typed || !isUtilityAccessCode(m_state.PercorsoProgramma, platform::clock::today(), *typed))
        return;
    // The dialog runs modally and is given a callback that reloads this window's data.
    FrmUtilityDatabase utility(m_state, [this] { caricaDati(); }, this);
    utility.exec();
}

void FrmAmministra::ChiudiProgramma()
{
    // Unlike ScaricaEChiudi, this path neither hides the window nor sets m_closing.
    m_state.endProgram(EXIT_SUCCESS);
}

void FrmAmministra::ScaricaEChiudi()
{
    // m_closing is set before the window hides and the program ends, so a close event that arrives
    // afterwards does not call endProgram a second time.
    m_closing = true;
    hide();
    m_state.endProgram(EXIT_SUCCESS);
}

void FrmAmministra::closeEvent(QCloseEvent* event)
{
    // The close is always accepted. With WA_DeleteOnClose set, the window is then deleted.
    event->accept();
    if (!m_closing)
        m_state.endProgram(EXIT_SUCCESS);
}

} // namespace amministrazione
