#include "console/src/FrmAmministra.h"

#include "console/src/ConsoleLauncher.h"
#include "console/src/ConsoleTables.h"
#include "console/src/FrmUtilityDatabase.h"
#include "console/src/ImgMenu.h"
#include "console/src/ProgramState.h"
#include "console/src/ProgramVersion.h"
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
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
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

// The fixed parts of the layout, in twips.
constexpr int kTitlesHeight = 360;
constexpr int kPicture2Height = 480;
constexpr int kPicture3Height = 90;
constexpr int kPicture4Height = 300;
constexpr int kComandiLeft = 120;
constexpr int kComandiTop = 120;
constexpr int kComandiHeight = 1200;

constexpr int toTwips(int pixels)
{
    return pixels * 15;
}

QRect pixels(const Box& box)
{
    return {twips(box.left), twips(box.top), twips(box.width), twips(box.height)};
}

QFrame* strip(QWidget* parent, const char* name, const QColor& colour)
{
    auto* frame = named(new QFrame(parent), name);
    frame->setAutoFillBackground(true);
    QPalette palette = frame->palette();
    palette.setColor(QPalette::Window, colour);
    frame->setPalette(palette);
    return frame;
}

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

FrmAmministra::FrmAmministra(ProgramState& state, QWidget* parent)
    : QMainWindow(parent), m_state(state), m_caption(QStringLiteral("..:: Amministrazione ::.. "))
{
    setObjectName(QStringLiteral("FrmAmministra"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(m_caption);
    resize(900, 600);

    m_client = new QWidget(this);
    setCentralWidget(m_client);
    m_client->installEventFilter(this);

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
    connect(this, &QWidget::windowTitleChanged, caption, &QLabel::setText);
    titles->addWidget(caption);
    buildLeftPane();
    buildRightPane();
    buildStatusBar();

    Form_Load();
}

void FrmAmministra::buildMenus()
{
    QMenu* file = named(menuBar()->addMenu(QStringLiteral("File")), "MenuFile");
    QAction* chiudi = named(file->addAction(QStringLiteral("Chiudi")), "MenuChiudi");
    connect(chiudi, &QAction::triggered, this, &FrmAmministra::MenuChiudi_Click);

    QMenu* strumenti = named(menuBar()->addMenu(QStringLiteral("&Strumenti")), "MenuStrumenti");
    MenuStrumentiUtilityDB = named(strumenti->addAction(QStringLiteral("&Utility database")), "MenuStrumentiUtilityDB");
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
        connect(action, &QAction::triggered, this, [this, key] { Toolbar_ButtonClick(key); });
    }
}

void FrmAmministra::buildLeftPane()
{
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

    imgSplitter = named(new QFrame(m_client), "imgSplitter");
    imgSplitter->setCursor(Qt::SplitHCursor);
    imgSplitter->installEventFilter(this);
    picSplitter = strip(m_client, "picSplitter", QColor(128, 128, 128));
    picSplitter->hide();
}

void FrmAmministra::buildRightPane()
{
    Lista = named(new QFrame(m_client), "Lista");

    PicComandiSezione = named(new QFrame(Lista), "PicComandiSezione");
    QPushButton* chiudiSessione = button(PicComandiSezione, "CmdChiudiSessione", "Termina Sessione");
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
}

void FrmAmministra::buildStatusBar()
{
    StatusBar = named(new QStatusBar(m_client), "StatusBar");
    StatusBar->setSizeGripEnabled(false);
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
    showDateAndTime();
}

void FrmAmministra::showDateAndTime()
{
    m_datePanel->setText(platform::text::italianDateText(platform::clock::today()));
    m_timePanel->setText(QTime::currentTime().toString(QStringLiteral("HH:mm")));
}

void FrmAmministra::Form_Load()
{
    setWindowTitle(m_caption + QStringLiteral("    ") + Versione());
    // Centred at the size it was drawn with (its panes are placed by hand, so it
    // has no size of its contents to take).
    if (const QScreen* screen = this->screen()) {
        const QRect area = screen->availableGeometry();
        move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
    }
    setWindowState(windowState() | Qt::WindowMaximized);
    Timer1->start();
    Visualizza(QStringLiteral("Sessioni"));
}

void FrmAmministra::Timer1_Timer()
{
    Timer1->stop();
    caricaDati();
    reportInterruptedUpdate();
}

void FrmAmministra::reportInterruptedUpdate()
{
    try {
        const platform::db::RecordsetPtr run = updateRun(m_state);
        if (!run || run->isEmpty() || platform::systemdb::UpdateRunLock::isHeld(m_state.PercorsoProgramma))
            return;
        run->moveFirst();
        MsgBox(platform::systemdb::interruptedUpdateMessage(
                   platform::text::italianDateText(run->value(QStringLiteral("idData")).toDate()),
                   run->text(QStringLiteral("Orario")), run->text(QStringLiteral("descrizione"))),
               Button::Ok, Icon::Exclamation, {}, {}, this);
    } catch (const platform::Error& e) {
        qCWarning(lcAmministrazione).noquote() << "update run:" << e.numberAndDescription();
    }
}

FormMetrics FrmAmministra::metrics() const
{
    FormMetrics m;
    m.width = toTwips(m_client->width());
    m.height = toTwips(m_client->height());
    m.toolbarVisible = !Toolbar->isHidden();
    m.toolbarHeight = toTwips(Toolbar->sizeHint().height());
    m.titlesTop = m.toolbarVisible ? m.toolbarHeight : 0;
    m.titlesHeight = kTitlesHeight;
    m.statusVisible = true;
    m.statusHeight = toTwips(StatusBar->sizeHint().height());
    m.picture2Height = kPicture2Height;
    m.picture3Height = kPicture3Height;
    m.treeTop = kPicture2Height + kPicture3Height;
    m.picture4Height = kPicture4Height;
    m.comandiLeft = kComandiLeft;
    m.comandiTop = kComandiTop;
    m.comandiHeight = kComandiHeight;
    return m;
}

void FrmAmministra::Form_Resize()
{
    // Minimised: nothing to lay out, and nothing to say. Before it is shown the
    // window has no size of its own yet, and the splitter must keep its place.
    if (isMinimized() || !isVisible())
        return;
    if (toTwips(width()) < kWindowMinimumWidth) {
        resize(twips(keptWindowWidth(toTwips(width()))), height());
        return; // the resize comes back here
    }
    const FormMetrics m = metrics();
    Toolbar->setGeometry(0, 0, m_client->width(), twips(m.toolbarHeight));
    picTitles->setGeometry(0, twips(m.titlesTop), m_client->width(), twips(m.titlesHeight));
    StatusBar->setGeometry(0, m_client->height() - twips(m.statusHeight), m_client->width(), twips(m.statusHeight));
    SizeControls(m_splitterLeft);
}

void FrmAmministra::SizeControls(double x)
{
    const ControlLayout l = amministrazione::SizeControls(x, metrics());
    m_splitterLeft = l.splitter;
    imgSplitter->setGeometry(pixels(l.imgSplitter));
    Lista->setGeometry(pixels(l.lista));
    Picture1->setGeometry(pixels(l.picture1));
    Picture2->setGeometry(pixels(l.picture2));
    Picture3->setGeometry(pixels(l.picture3));
    Picture4->setGeometry(pixels(l.picture4));
    TreeOperazioni->setGeometry(pixels(l.tree));
    for (QFrame* panel : {PicComandi, PicComandiSezione, PicLogAccessi, PicUtenti, PicAggiorna})
        panel->setGeometry(pixels(l.comandi));
    ListaSessioni->setGeometry(pixels(l.listaSessioni));
    // The handle lies over the right pane's edge, where the mouse can take it.
    imgSplitter->raise();
}

void FrmAmministra::imgSplitter_MouseDown()
{
    const QRect handle = imgSplitter->geometry();
    picSplitter->setGeometry(handle.left(), handle.top(), twips(kSplitterWidth / 2), std::max(0, handle.height() - 1));
    picSplitter->raise();
    picSplitter->show();
    m_dragLeft = m_splitterLeft;
    SplitterInMovimento = true;
}

void FrmAmministra::imgSplitter_MouseMove(int x)
{
    if (!SplitterInMovimento)
        return;
    m_dragLeft = splitterDragPosition(m_splitterLeft, x, toTwips(m_client->width()));
    picSplitter->move(twips(m_dragLeft), picSplitter->y());
}

void FrmAmministra::imgSplitter_MouseUp()
{
    SizeControls(m_dragLeft);
    picSplitter->hide();
    SplitterInMovimento = false;
}

bool FrmAmministra::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_client && event->type() == QEvent::Resize) {
        Form_Resize();
    } else if (watched == imgSplitter) {
        if (event->type() == QEvent::MouseButtonPress) {
            imgSplitter_MouseDown();
            return true;
        }
        if (event->type() == QEvent::MouseMove) {
            imgSplitter_MouseMove(toTwips(static_cast<QMouseEvent*>(event)->position().toPoint().x()));
            return true;
        }
        if (event->type() == QEvent::MouseButtonRelease) {
            imgSplitter_MouseUp();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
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
            Visualizza(sezione, codice, node->data(0, kImageRole).toInt());
            m_state.AziendaCorrente = codice;
        } else if (is("Log")) {
            Visualizza(sezione, codice);
            m_state.AziendaCorrente = codice;
        } else if (is("Utenti") || is("Sessioni") || is("Aggiorna")) {
            Visualizza(sezione, codice);
        } else if (is("Backup")) {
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
    m_elementoCorrente = item;
}

void FrmAmministra::ListaSessioni_ColumnClick(int index)
{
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
    if (!m_sorted || m_sortKey >= ListaSessioni->columnCount())
        return;
    const Qt::SortOrder order = m_sortOrder == 0 ? Qt::AscendingOrder : Qt::DescendingOrder;
    ListaSessioni->sortItems(m_sortKey, order);
    ListaSessioni->header()->setSortIndicatorShown(true);
    ListaSessioni->header()->setSortIndicator(m_sortKey, order);
}

void FrmAmministra::Toolbar_ButtonClick(const QString& key)
{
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
    const std::optional<QString> typed = platform::ui::InputBox(
        QStringLiteral("Inserire il codice per accedere alle utility avanzate"), QStringLiteral("Password richiesta"),
        {}, this);
    if (!typed || !isUtilityAccessCode(m_state.PercorsoProgramma, platform::clock::today(), *typed))
        return;
    FrmUtilityDatabase utility(m_state, [this] { caricaDati(); }, this);
    utility.exec();
}

void FrmAmministra::ChiudiProgramma()
{
    m_state.endProgram(EXIT_SUCCESS);
}

void FrmAmministra::ScaricaEChiudi()
{
    m_closing = true;
    hide();
    m_state.endProgram(EXIT_SUCCESS);
}

void FrmAmministra::closeEvent(QCloseEvent* event)
{
    event->accept();
    if (!m_closing)
        m_state.endProgram(EXIT_SUCCESS);
}

} // namespace amministrazione
