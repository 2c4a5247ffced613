/*
 * Runs a four-page update wizard whose pages sit in the stacked widget Fr, at the index held in
 * m_page: welcome, active-session gate, progress and last page. Next, Back and Cancel change
 * m_page and call Visualizza. When Next lands on page 1 the modal FrmElencoUtenti gate opens, and
 * once it passes the wizard steps on to page 2, which starts the UpdateRun. The run then fills the
 * progress and last pages through the WizardView setters below. Form_Load, called from the
 * constructor, prepares m_state and this run's row. Form_Unload, on close, removes that row once.
 */
#include "updater/app/FrmAggiornamento.h"

#include "platform/clock/Clock.h"
#include "platform/errors/Error.h"
#include "platform/paths/Paths.h"
#include "platform/systemdb/UpdateRunLock.h"
#include "platform/ui/FormParts.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/WindowPlacement.h"
#include "updater/app/FrmElencoUtenti.h"
#include "updater/app/FrmProxy.h"
#include "updater/app/ImageList.h"
#include "updater/app/ModTidewell.h"
#include "updater/app/ProgramState.h"
#include "updater/app/ProxySettings.h"
#include "updater/app/UpdateRun.h"
#include "updater/app/UpdaterTables.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace tidewell {

namespace {

using platform::ui::named;
using platform::ui::twips;

using platform::ui::Button;
using platform::ui::Icon;
using platform::ui::MsgBox;

// Line break placed between the sentences of this file's message boxes.
const QString CR = QStringLiteral("\r");
// Next's caption doubles as state: while it reads kFine the next press finishes the run instead of
// advancing, so both texts must stay in step with the checks in CmdAvanti_Click and
// CmdIndietro_Click.
const QString kAvanti = QStringLiteral("Avanti ->");
const QString kFine = QStringLiteral("Fine");
// Index of the last page in Fr; CmdAvanti_Click clamps m_page to it.
constexpr int kLastPage = 3;
// Copied into m_idleTimeout by Form_Load and read back through idleTimeout().
constexpr int kIdleTimeoutSeconds = 60;

// Returns a word-wrapping label owned by parent, so the page's layout can break long texts over
// lines.
QLabel* wrapped(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    return label;
}

// Makes the label bold in place and returns it, so calls nest as in bold(wrapped(...)); the step
// labels in Ls1 are marked the same way.
QLabel* bold(QLabel* label)
{
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

// Builds the window title from the three version macros; with major 3, minor 1 and patch 4 the
// title ends in "Ver 3.1.4".
QString caption()
{
    return QStringLiteral("..:: Tidewell III ::..  - Ver %1.%2.%3")
        .arg(BRX_VERSION_MAJOR)
        .arg(BRX_VERSION_MINOR)
        .arg(BRX_VERSION_PATCH);
}

} // namespace

FrmAggiornamento::FrmAggiornamento(ProgramState& state, std::unique_ptr<UpdateRun> run, QWidget* parent)
    : QWidget(parent, Qt::Window), m_state(state), m_run(std::move(run))
{
    setObjectName(QStringLiteral("FrmAggiornamento"));

    // The pages are added in this order so that the stacked index equals the page number counted
    // in m_page: 0 welcome, 1 gate, 2 progress, 3 last.
    Fr = named(new QStackedWidget(this), "Fr");
    Fr->addWidget(welcomePage());
    Fr->addWidget(gatePage());
    Fr->addWidget(progressPage());
    Fr->addWidget(lastPage());

    CmdAnnulla = named(new QPushButton(QStringLiteral("&Annulla"), this), "CmdAnnulla");
    CmdIndietro = named(new QPushButton(QStringLiteral("<- Indietro"), this), "CmdIndietro");
    CmdAvanti = named(new QPushButton(kAvanti, this), "CmdAvanti");
    // Back starts disabled because the wizard opens on page 0.
    CmdIndietro->setEnabled(false);
    connect(CmdAnnulla, &QPushButton::clicked, this, &FrmAggiornamento::CmdAnnulla_Click);
    connect(CmdIndietro, &QPushButton::clicked, this, &FrmAggiornamento::CmdIndietro_Click);
    connect(CmdAvanti, &QPushButton::clicked, this, &FrmAggiornamento::CmdAvanti_Click);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(CmdAnnulla);
    buttons->addWidget(CmdIndietro);
    buttons->addWidget(CmdAvanti);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Fr);
    layout->addLayout(buttons);

    // Form_Load comes last: it clears and sizes ListaModuli and shows the current page, which need
    // the widgets built above.
    Form_Load();
}

FrmAggiornamento::~FrmAggiornamento() = default;

QWidget* FrmAggiornamento::welcomePage()
{
    auto* page = named(new QWidget, "Fr_0");
    auto* title = bold(wrapped(QStringLiteral("Benvenuto nella procedura di aggiornamento automatico."), page));
    auto* internet = wrapped(QStringLiteral("Questa procedura utilizza Internet per ottenere gli aggiornamenti. "
                                            "Sceglere configura per impostare i parametri di connessione"),
                             page);
    auto* avanti = wrapped(QStringLiteral("Fare click su Avanti per iniziare la procedura di aggiornamento"), page);
    auto* moduli = wrapped(QStringLiteral("I seguenti moduli risultano al momento installati."), page);
    ListaModuli = named(new QTreeWidget(page), "ListaModuli");
    ListaModuli->setRootIsDecorated(false);
    // Keeps the fixed column widths that Form_Load sets instead of stretching the last column.
    ListaModuli->header()->setStretchLastSection(false);
    // The minimum width is the sum of the two column widths set in Form_Load plus 4 pixels, so
    // both columns fit side by side.
    ListaModuli->setMinimumSize(twips(1890) + twips(6900) + 4, 130);
    CmdConfigura = named(new QPushButton(QStringLiteral("Configura"), page), "CmdConfigura");
    Command1 = named(new QPushButton(QStringLiteral("INFO: Avast Antivirus!!"), page), "Command1");
    connect(CmdConfigura, &QPushButton::clicked, this, &FrmAggiornamento::CmdConfigura_Click);
    connect(Command1, &QPushButton::clicked, this, &FrmAggiornamento::Command1_Click);

    auto* pageButtons = new QHBoxLayout;
    pageButtons->addWidget(CmdConfigura);
    pageButtons->addStretch();
    pageButtons->addWidget(Command1);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(title);
    layout->addWidget(internet);
    layout->addLayout(pageButtons);
    layout->addWidget(avanti);
    layout->addWidget(moduli);
    layout->addWidget(ListaModuli);
    return page;
}

QWidget* FrmAggiornamento::gatePage()
{
    auto* page = named(new QWidget, "Fr_1");
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(bold(wrapped(QStringLiteral("Verifica delle sessioni attive"), page)));
    layout->addWidget(wrapped(QStringLiteral("L'aggiornamento inizia quando nessuna postazione della rete sta "
                                             "utilizzando il programma."),
                              page));
    layout->addStretch();
    return page;
}

QWidget* FrmAggiornamento::progressPage()
{
    auto* page = named(new QWidget, "Fr_2");

    FProgress = named(new QGroupBox(QStringLiteral("Stato di Avanzamento"), page), "FProgress");
    Picture1 = named(new QProgressBar(FProgress), "Picture1");
    // Range 0..100 matches the clamping in setPercentage.
    Picture1->setRange(0, 100);
    Picture1->setValue(0);
    lblTaille = named(new QLabel(FProgress), "lblTaille");
    lblRecu = named(new QLabel(FProgress), "lblRecu");
    lblVitesse = named(new QLabel(FProgress), "lblVitesse");
    lblVitesseM = named(new QLabel(FProgress), "lblVitesseM");
    auto* progress = new QGridLayout(FProgress);
    progress->addWidget(Picture1, 0, 0, 1, 4);
    progress->addWidget(new QLabel(QStringLiteral("Dimensione :"), FProgress), 1, 0);
    progress->addWidget(lblTaille, 1, 1);
    progress->addWidget(new QLabel(QStringLiteral("Scaricato :"), FProgress), 1, 2);
    progress->addWidget(lblRecu, 1, 3);
    progress->addWidget(new QLabel(QStringLiteral("Velocita I :"), FProgress), 2, 0);
    progress->addWidget(lblVitesse, 2, 1);
    progress->addWidget(new QLabel(QStringLiteral("Velocita M :"), FProgress), 2, 2);
    progress->addWidget(lblVitesseM, 2, 3);

    Frame1 = named(new QGroupBox(QStringLiteral("Avanzamento"), page), "Frame1");
    // Bar1 keeps Qt's default maximum of 100 until setProgressMaximum changes it.
    Bar1 = named(new QProgressBar(Frame1), "Bar1");
    Bar1->setValue(0);
    lblTpasse = named(new QLabel(Frame1), "lblTpasse");
    lblTRestant = named(new QLabel(Frame1), "lblTRestant");
    auto* advance = new QGridLayout(Frame1);
    advance->addWidget(Bar1, 0, 0, 1, 4);
    advance->addWidget(new QLabel(QStringLiteral("T. Trascorso :"), Frame1), 1, 0);
    advance->addWidget(lblTpasse, 1, 1);
    advance->addWidget(new QLabel(QStringLiteral("T. Rimanente :"), Frame1), 1, 2);
    advance->addWidget(lblTRestant, 1, 3);

    auto* steps = new QVBoxLayout;
    const char* const names[] = {"Ls1_0", "Ls1_1", "Ls1_2", "Ls1_3"};
    const QString texts[] = {QStringLiteral("Connessione a internet in corso"),
                             QStringLiteral("Verifica Aggiornamenti disponibili"),
                             QStringLiteral("Scaricamento Aggiornamenti"), QStringLiteral("Chiusura Sessione")};
    // Four step labels; their indices 0..3 are the step numbers that setStepBold and
    // setStepCaption receive, and QList::at expects them within that range.
    for (int i = 0; i < 4; ++i) {
        Ls1 << named(new QLabel(texts[i], page), names[i]);
        steps->addWidget(Ls1.last());
    }

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(FProgress);
    layout->addWidget(Frame1);
    layout->addLayout(steps);
    return page;
}

QWidget* FrmAggiornamento::lastPage()
{
    auto* page = named(new QWidget, "Fr_3");
    auto* grazie = bold(wrapped(QStringLiteral("Grazie per aver utilizzato la procedura di Aggiornamento"), page));
    auto* uso = wrapped(QStringLiteral("Un Uso continuativo consente di essere sempre aggiornati con le nuove "
                                       "normative vigenti, oltre alle nuove funzionalità del programma stesso. "
                                       "Ricorda di effettuare l'aggiornamento periodicamente."),
                        page);
    CmbAzienda = named(new QComboBox(page), "CmbAzienda");
    CmbAzienda->setMinimumWidth(200);
    auto* azienda = new QLabel(QStringLiteral("&Azienda:"), page);
    // The buddy lets the label's Alt shortcut move focus to the company list.
    azienda->setBuddy(CmbAzienda);
    CmdAggiorna = named(new QPushButton(QStringLiteral("Aggiorna Database"), page), "CmdAggiorna");
    connect(CmdAggiorna, &QPushButton::clicked, this, &FrmAggiornamento::CmdAggiorna_Click);

    auto* companies = new QHBoxLayout;
    companies->addWidget(azienda);
    companies->addWidget(CmbAzienda);
    companies->addWidget(CmdAggiorna);
    companies->addStretch();
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(grazie);
    layout->addWidget(uso);
    layout->addLayout(companies);
    layout->addStretch();
    return page;
}

void FrmAggiornamento::Form_Load()
{
    // step records how far loading got, so the error box names the step that threw; for example, a
    // failure inside centreOnScreen reports 4.
    int step = 0;
    try {
        m_phase = 0;
        step = 1;
        setWindowTitle(caption());

        step = 2;
        // A failing proxy read only shows a warning and loading continues; the fields are cleared
        // below either way.
        try {
            proxysettings::readAll(m_state.proxy);
        } catch (const platform::Error&) {
            MsgBox(QStringLiteral("Attenzione!! l'utente non è abilitato a leggere il registro del sistema!") + CR
                       + QStringLiteral("Non è garantito il funzionamento del programma se non vengono abilitate "
                                        "queste funzioni di accesso al registro di sistema."),
                   Button::Ok, Icon::Exclamation, {}, {}, this);
        }
        // The stored proxy comes into use only when the proxy window is opened.
        m_state.proxy.useProxy = false;
        m_state.proxy.address.clear();
        m_state.proxy.port = 0;

        step = 3;
        ListaModuli->clear();
        ListaModuli->setHeaderLabels({QStringLiteral("Modulo"), QStringLiteral("Descrizione")});
        ListaModuli->setColumnWidth(0, twips(1890));
        ListaModuli->setColumnWidth(1, twips(6900));
        // Seconds without data before a download stops, as read by the stages through
        // idleTimeout().
        m_idleTimeout = kIdleTimeoutSeconds;

        step = 4;
        platform::ui::centreOnScreen(this);

        step = 5;
        Visualizza();
    } catch (const platform::Error& e) {
        MsgBox(QStringLiteral("errore nel load Form ") + QString::number(step) + CR + e.numberAndDescription(),
               Button::Ok, Icon::None, {}, {}, this);
        return;
    }

    // From here a failing step is passed over.
    CaricaModuli(ListaModuli, imageListPicture);
    // An empty path back from ensureFolder means the temp folder could not be made; this is only
    // logged.
    if (platform::paths::ensureFolder(m_state.percorso, QStringLiteral("temp")).isEmpty())
        qCWarning(lcTidewell) << "cannot create the temp folder of" << m_state.percorso;
    // Must run before the lock and the new run row: it reads the leftover row before writeRunRow
    // replaces it, and checks isHeld before this run takes the lock.
    reportInterruptedRun();
    try {
        // The lock is held in m_state for the life of the run; failing to take it is only logged.
        m_state.runLock = platform::systemdb::UpdateRunLock::hold(m_state.percorso);
    } catch (const platform::Error& e) {
        qCWarning(lcTidewell).noquote() << "run lock not taken:" << e.numberAndDescription();
    }
    try {
        // The run row's recordset stays in m_state.runTable; FrmElencoUtenti's close test releases
        // and reopens it.
        m_state.runTable = writeRunRow(m_state, platform::clock::now());
    } catch (const platform::Error& e) {
        // No run row: the main program's logins are not held back.
        qCWarning(lcTidewell).noquote() << "run row not written:" << e.numberAndDescription();
    }
}

void FrmAggiornamento::reportInterruptedRun()
{
    try {
        // A leftover row is reported only when nobody holds the run lock; an empty table or a held
        // lock returns without a box.
        const platform::db::RecordsetPtr left = openRunTable(m_state);
        if (left->isEmpty() || platform::systemdb::UpdateRunLock::isHeld(m_state.percorso))
            return;
        left->moveFirst();
        // Shows the date (as dd/MM/yyyy), time and description of the first leftover row.
        MsgBox(platform::systemdb::interruptedUpdateMessage(
                   left->value(QStringLiteral("idData")).toDate().toString(QStringLiteral("dd/MM/yyyy")),
                   left->text(QStringLiteral("Orario")), left->text(QStringLiteral("descrizione"))),
               Button::Ok, Icon::Information, {}, {}, this);
    } catch (const platform::Error& e) {
        // Any database error here is only logged, so loading goes on.
        qCWarning(lcTidewell).noquote() << "run row of an earlier run:" << e.numberAndDescription();
    }
}

void FrmAggiornamento::Visualizza()
{
    // Fr's index is the page number, 0..3.
    Fr->setCurrentIndex(m_page);
}

void FrmAggiornamento::CmdAvanti_Click()
{
    // The text is compared without regard to case; on the last page this press finishes the run
    // through m_run instead of moving on.
    if (CmdAvanti->text().compare(kFine, Qt::CaseInsensitive) == 0) {
        m_run->finish(*this);
        return;
    }
    CmdIndietro->setEnabled(true);
    // Example: a press on page 2 makes m_page 3, sets the caption to kFine and disables Back; the
    // next press then takes the finish branch above.
    ++m_page;
    if (m_page >= kLastPage) {
        CmdAvanti->setText(kFine);
        CmdIndietro->setEnabled(false);
        m_page = kLastPage;
    }
    Visualizza();

    // Next stays disabled while the gate dialog is open, and is enabled again only when the gate
    // passes.
    if (m_page == 1) {
        CmdAvanti->setEnabled(false);
        FrmElencoUtenti gate(m_state, this);
        // Any result other than kEndProgram counts as passed, including an Escape close, since
        // FrmElencoUtenti::done lets that through only after its close test succeeds.
        if (gate.exec() == FrmElencoUtenti::kEndProgram) {
            m_state.endProgram(0);
            return;
        }
        CmdAvanti->setEnabled(true);
        // The recursive call steps on to page 2, which starts the update in the branch below. Back
        // only changes the page, so the gate opens only when Next lands on page 1.
        CmdAvanti_Click();
    } else if (m_page == 2) {
        AggiornaProgramma();
    }
}

void FrmAggiornamento::CmdIndietro_Click()
{
    // Leaving the last page restores Next's caption, so the finish branch no longer applies.
    CmdAvanti->setText(kAvanti);
    --m_page;
    // Only on page 0 does Back disable itself and enable Next again; other pages keep the buttons
    // as they are.
    if (m_page < 1) {
        CmdIndietro->setEnabled(false);
        CmdAvanti->setEnabled(true);
    }
    Visualizza();
}

void FrmAggiornamento::CmdAnnulla_Click()
{
    // close() goes through closeEvent, so cancelling also removes the run row and reports
    // failures.
    close();
}

void FrmAggiornamento::AggiornaProgramma()
{
    // Bar1 at 1 and the bold first step show that the run began; m_phase is set before start so
    // the stages read 1 from phase().
    Bar1->setValue(1);
    bold(Ls1.at(0));
    m_phase = 1;
    m_run->start(*this);
}

void FrmAggiornamento::CmdConfigura_Click()
{
    // One proxy window, as the original's forms were single: a second press shows it again.
    if (!m_proxy) {
        // Without a parent the proxy window is its own top-level window. WA_DeleteOnClose deletes
        // it when closed, and the QPointer then turns null, so the next press builds a fresh one
        // on m_state.
        m_proxy = new FrmProxy(m_state);
        m_proxy->setAttribute(Qt::WA_DeleteOnClose);
    }
    // Showing, raising and activating bring an already open proxy window to the front.
    m_proxy->show();
    m_proxy->raise();
    m_proxy->activateWindow();
}

void FrmAggiornamento::Command1_Click()
{
    MsgBox(QStringLiteral("Attenzione!!! In caso di antivirus Avast cliccare sulla 'a' presente sulla taskbar andare "
                          "su protezione standard, personalizza, 'Analizzatore (avanzato)' e deselezionare controllare "
                          "nuovi file o modificati. Questo permette di scaricare correttamente gli aggiornamenti del "
                          "programma."),
           Button::Ok, Icon::None, {}, {}, this);
}

void FrmAggiornamento::CmdAggiorna_Click()
{
    m_run->updateDatabases(*this);
}

void FrmAggiornamento::closeEvent(QCloseEvent* event)
{
    // Form_Unload runs before the event is accepted; the close is never refused.
    Form_Unload();
    event->accept();
}

void FrmAggiornamento::Form_Unload()
{
    // The guard makes row removal and the failure report happen once, even if close events arrive
    // more than once.
    if (m_unloaded)
        return;
    m_unloaded = true;
    try {
        tidewell::deleteRunRows(m_state);
    } catch (const platform::Error& e) {
        qCWarning(lcTidewell).noquote() << "run row not removed:" << e.numberAndDescription();
    }
    // Failures are reported only when the run left allOk false.
    if (!m_state.allOk)
        m_run->reportFailures(*this);
}

void FrmAggiornamento::setStepBold(int step)
{
    bold(Ls1.at(step));
    // repaint paints at once instead of waiting for the event loop, so the bold step shows
    // straight away.
    Ls1.at(step)->repaint();
}

void FrmAggiornamento::setStepCaption(int step, const QString& caption)
{
    Ls1.at(step)->setText(caption);
}

void FrmAggiornamento::setProgressValue(int value)
{
    Bar1->setValue(value);
}

void FrmAggiornamento::setProgressMaximum(int maximum)
{
    Bar1->setMaximum(maximum);
}

void FrmAggiornamento::setOverallCaption(const QString& caption)
{
    Frame1->setTitle(caption);
    Frame1->repaint();
}

void FrmAggiornamento::setEntryCaption(const QString& caption)
{
    FProgress->setTitle(caption);
}

void FrmAggiornamento::setDownloadLabel(updater::stages::DownloadLabel label, const QString& text)
{
    using updater::stages::DownloadLabel;
    // The array order follows the DownloadLabel values; the static_assert pins the last value to
    // 5, the sixth entry.
    QLabel* const labels[] = {lblTaille, lblRecu, lblVitesse, lblVitesseM, lblTpasse, lblTRestant};
    static_assert(int(DownloadLabel::TRestant) == 5);
    labels[int(label)]->setText(text);
}

void FrmAggiornamento::setPercentage(int percentage)
{
    // Out-of-range values are clamped: 130 shows 100 and -5 shows 0.
    Picture1->setValue(qBound(0, percentage, 100));
}

void FrmAggiornamento::clearPercentage()
{
    // reset rewinds the bar so it shows no value at all rather than 0%.
    Picture1->reset();
}

void FrmAggiornamento::setNextEnabled(bool enabled)
{
    CmdAvanti->setEnabled(enabled);
}

void FrmAggiornamento::setRunDescription(const QString& text)
{
    // Writes the text into this run's row in the database.
    setRunRowDescription(m_state, text);
}

void FrmAggiornamento::clearCompanies()
{
    CmbAzienda->clear();
}

void FrmAggiornamento::addCompany(const QString& code)
{
    CmbAzienda->addItem(code);
}

void FrmAggiornamento::selectCompany(int index)
{
    CmbAzienda->setCurrentIndex(index);
    CmbAzienda->repaint();
}

// Unlike Form_Unload this does not set m_unloaded, so the removal is tried again when the window
// closes.
void FrmAggiornamento::deleteRunRows()
{
    try {
        tidewell::deleteRunRows(m_state);
    } catch (const platform::Error& e) {
        qCWarning(lcTidewell).noquote() << "run row not removed:" << e.numberAndDescription();
    }
}

void FrmAggiornamento::endProgram()
{
    // Ends with code 0, as the gate's end does in CmdAvanti_Click.
    m_state.endProgram(0);
}

} // namespace tidewell
