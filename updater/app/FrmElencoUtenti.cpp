/*
 * Shows a modal list of active sessions, refreshed by Timer1 every kIntervalMs, and closes itself
 * with Accepted once the list is empty. Every close other than kEndProgram goes through done,
 * which runs closeTest. That test drops the updater's own runTable and sistema holds, tries
 * exclusive use of the system database, then reopens both, and keeps the dialog open while the
 * exclusive try fails. m_testing stops timer ticks from starting a second test while the first
 * one's box is on screen.
 */
#include "updater/app/FrmElencoUtenti.h"

#include "platform/errors/Error.h"
#include "platform/systemdb/SystemConnection.h"
#include "platform/ui/FormParts.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/WindowPlacement.h"
#include "updater/app/ImageList.h"
#include "updater/app/ModTidewell.h"
#include "updater/app/ProgramState.h"
#include "updater/app/UpdaterTables.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace tidewell {

namespace {

using platform::ui::named;
using platform::ui::twips;

// Line break between the sentences of the failure box.
const QString CR = QStringLiteral("\r");
// Image index passed to imageListPicture for the icon of every session row.
constexpr int kSessionImage = 20;

// A session counts as a workstation only when its oraFine value reads "PC" in any case; invalid or
// null values count as others.
bool isWorkstation(const QVariant& kind)
{
    return kind.isValid() && !kind.isNull()
        && kind.toString().compare(QLatin1String("PC"), Qt::CaseInsensitive) == 0;
}

// Builds the failure text for the close test; it ends with the number and description of the error
// from the exclusive try.
QString closeTestFailure(const platform::Error& error)
{
    return QStringLiteral("Attenzione!! Risulta ancora qualche sessione attiva.") + CR
        + QStringLiteral("Controllare le sessioni terminal server e se presenti chiuderle. Verificare in gestione "
                         "condivisioni sul server che non siano rimasti appesi processi di Brixo sui vari pc della "
                         "rete.")
        + CR + QStringLiteral("Descrizione dell'errore nel tentativo di accedere in modalità esclusiva al database")
        + CR + CR + QString::number(error.number()) + QLatin1Char(' ') + error.description();
}

} // namespace

FrmElencoUtenti::FrmElencoUtenti(ProgramState& state, QWidget* parent) : QDialog(parent), m_state(state)
{
    setObjectName(QStringLiteral("FrmElencoUtenti"));
    setWindowTitle(QStringLiteral(" ..:: Utenti Attivi::.."));

    ListaMacchine = named(new QTreeWidget(this), "ListaMacchine");
    ListaMacchine->setRootIsDecorated(false);
    ListaMacchine->header()->setStretchLastSection(false);
    ListaMacchine->setHeaderLabels({QStringLiteral("Utente"), QStringLiteral("Ip"), QStringLiteral("MacAddress"),
                                    QStringLiteral("Tipo"), QStringLiteral("Stato")});
    // The five column widths, summed and padded by 4 pixels, give the list a minimum width that
    // fits every column.
    const int widths[] = {twips(1700), twips(1400), twips(1700), twips(1800), twips(1500)};
    int total = 0;
    for (int column = 0; column < 5; ++column) {
        ListaMacchine->setColumnWidth(column, widths[column]);
        total += widths[column];
    }
    ListaMacchine->setMinimumWidth(total + 4);

    LabAttive = named(new QLabel(QStringLiteral("..."), this), "LabAttive");
    CmdChiudi = named(new QPushButton(QStringLiteral("Chiudi Sessioni Attive"), this), "CmdChiudi");
    // Timer1_Timer enables this button only after more than five ticks.
    CmdChiudi->setEnabled(false);
    CmdAvanti = named(new QPushButton(QStringLiteral("&Chiudi Tidewell"), this), "CmdAvanti");
    // With autoDefault off neither button becomes the default, so Enter presses neither.
    CmdChiudi->setAutoDefault(false);
    CmdAvanti->setAutoDefault(false);
    connect(CmdChiudi, &QPushButton::clicked, this, &FrmElencoUtenti::CmdChiudi_Click);
    connect(CmdAvanti, &QPushButton::clicked, this, &FrmElencoUtenti::CmdAvanti_Click);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(LabAttive);
    buttons->addStretch();
    buttons->addWidget(CmdChiudi);
    buttons->addWidget(CmdAvanti);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(ListaMacchine);
    layout->addLayout(buttons);

    Timer1 = named(new QTimer(this), "Timer1");
    // At 3000 ms the first check comes 3 seconds after the dialog opens.
    Timer1->setInterval(kIntervalMs);
    connect(Timer1, &QTimer::timeout, this, &FrmElencoUtenti::Timer1_Timer);

    platform::ui::centreOnScreen(this);
    m_ticks = 0;
    Timer1->start();
}

void FrmElencoUtenti::Timer1_Timer()
{
    // A timer fires under the close test's box too: one test at a time.
    if (m_testing)
        return;
    // Example: the sixth firing, about 18 seconds in, makes m_ticks 6 and enables CmdChiudi.
    ++m_ticks;
    if (m_ticks > 5)
        CmdChiudi->setEnabled(true);
    try {
        const platform::db::RecordsetPtr sessioni = activeSessions(m_state);
        // An empty list calls done(Accepted), which runs the close test; if the test fails the
        // dialog stays open and the timer keeps polling.
        if (sessioni->isEmpty()) {
            done(QDialog::Accepted);
            return;
        }
        // The list is rebuilt only when the row count changes; a list that changes but keeps its
        // count is not redrawn.
        if (sessioni->recordCount() == ListaMacchine->topLevelItemCount())
            return;

        ListaMacchine->clear();
        int workstations = 0;
        int others = 0;
        const QIcon icon = imageListPicture(kSessionImage);
        for (sessioni->moveFirst(); !sessioni->eof(); sessioni->moveNext()) {
            if (isWorkstation(sessioni->value(QStringLiteral("oraFine"))))
                ++workstations;
            else
                ++others;
            auto* row = new QTreeWidgetItem(ListaMacchine);
            row->setText(0, sessioni->text(QStringLiteral("NomeUtente")));
            row->setIcon(0, icon);
            row->setText(1, sessioni->text(QStringLiteral("IndirizzoIp")));
            row->setText(2, sessioni->text(QStringLiteral("MacAddress")));
            row->setText(3, sessioni->text(QStringLiteral("oraFine")) + QStringLiteral("#=> (")
                                + sessioni->text(QStringLiteral("NomePc")) + QLatin1Char(')'));
            row->setText(4, sessioni->text(QStringLiteral("oraInizio")));
        }
        // Shows workstations, then others; 2 and 1 give "2 TS:1".
        LabAttive->setText(QString::number(workstations) + QStringLiteral(" TS:") + QString::number(others));
    } catch (const platform::Error& e) {
        // Errors are logged at info level; the dialog stays open and the next tick tries again.
        qCInfo(lcTidewell).noquote() << "session list:" << e.numberAndDescription();
    }
}

void FrmElencoUtenti::CmdChiudi_Click()
{
    try {
        // A failure here is only logged; the close test in done still decides whether the dialog
        // closes.
        closeActiveSessions(m_state);
    } catch (const platform::Error& e) {
        qCWarning(lcTidewell).noquote() << "closing the sessions:" << e.numberAndDescription();
    }
    done(QDialog::Accepted);
}

void FrmElencoUtenti::CmdAvanti_Click()
{
    try {
        // A failure to remove the run rows is only logged; the end goes ahead.
        deleteRunRows(m_state);
    } catch (const platform::Error& e) {
        qCWarning(lcTidewell).noquote() << "run row:" << e.numberAndDescription();
    }
    Timer1->stop();
    // Calls QDialog::done directly, so no close test runs on this path.
    QDialog::done(kEndProgram);
}

void FrmElencoUtenti::done(int result)
{
    // A failed test returns before the timer stops, so polling goes on.
    if (result != kEndProgram && !closeTest())
        return;
    Timer1->stop();
    QDialog::done(result);
}

bool FrmElencoUtenti::closeTest()
{
    // A re-entered call returns false, so a close requested during a test does not happen.
    if (m_testing)
        return false;
    m_testing = true;
    // The updater's own hold goes first, or the exclusive try would meet it.
    m_state.runTable.reset();
    m_state.sistema.reset();
    // The error is kept aside so the hold is reopened before the box is shown, whichever way the
    // exclusive try went.
    std::optional<platform::Error> failure;
    try {
        platform::systemdb::checkExclusiveUse(m_state.percorso);
    } catch (const platform::Error& e) {
        failure = e;
    }
    try {
        // If reopening fails it is only logged, and sistema and runTable stay empty.
        m_state.sistema = platform::systemdb::openSystemConnection(m_state.percorso);
        m_state.runTable = openRunTable(m_state);
    } catch (const platform::Error& e) {
        qCWarning(lcTidewell).noquote() << "reopening the system database:" << e.numberAndDescription();
    }
    if (failure) {
        platform::ui::MsgBox(closeTestFailure(*failure), platform::ui::Button::Ok, platform::ui::Icon::Information,
                             QStringLiteral("Il programma risulta in uso."), {}, this);
    }
    m_testing = false;
    return !failure;
}

} // namespace tidewell
