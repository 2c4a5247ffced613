/*
 * Builds the winnings mail window and runs the mailing of the ticked winnings. The constructor
 * builds the toolbar, the recipients box, the list and the status bar clock, then runs Form_Load.
 * Form_Load fills the recipients from saved settings and starts Timer1, and the list is loaded
 * through CaricaLista. CmdInvia_Click saves the recipients, copies the ticked rows and calls
 * mailWinning for each of them under a LongJob. mailWinning empties the mail folder, gathers that
 * winning's documents, opens FrmUploadEmail, empties the folder again and marks the winning sent
 * only when the sending window reports it sent.
 */
#include "modules/winningsmail/FrmVincite.h"

#include "frame/LibraryValues.h"
#include "modules/winningsmail/FrmUploadEmail.h"
#include "modules/winningsmail/MailFolder.h"
#include "modules/winningsmail/MailQueries.h"
#include "platform/clock/Clock.h"
#include "platform/amount/Amount.h"
#include "platform/errors/Error.h"
#include "platform/host/Applicazione.h"
#include "platform/longjob/LongJob.h"
#include "platform/paths/Paths.h"
#include "platform/text/DbValues.h"
#include "platform/text/ItalianDate.h"
#include "platform/ui/ErrorBox.h"
#include "platform/ui/FormParts.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/SuiteIcons.h"
#include "platform/ui/WindowPlacement.h"

#include <QAction>
#include <QCheckBox>
#include <QDateTime>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace toremail {

using platform::ui::Button;
using platform::ui::Icon;
using platform::ui::named;
using platform::ui::twips;

namespace {

// Delay in ms before Timer1 reloads the list after Form_Load; Timer1_Timer stops the timer on its
// first tick, so it fires once.
constexpr int kLoadInterval = 100;
// The labels show only hours and minutes, so a one-second tick keeps the shown time at most a
// second late.
constexpr int kClockInterval = 1000;
const QString kSettingsSection = QStringLiteral("Email");

// Entries are indexed by the Column enum, so their order must match Date through Synchronised;
// width is the smallest a column gets, since CaricaLista only widens.
struct ColumnSpec {
    const char* header;
    int width; // twips
    bool rightAligned;
};

// Ten entries, one per Column value: ImpostaColonne reads kColumns[i] for each header set from
// this table, so adding a column needs both this table and the enum.
constexpr ColumnSpec kColumns[] = {
    {"Data", 1300, false},          {"Tiket", 2300, false},          {"Beneficiario", 2500, false},
    {"Vincita", 1300, true},        {"Addizionale 6%", 1300, true},  {"Netto", 1300, true},
    {"Tipo Pagamento", 1500, false}, {"id", 1, false},               {"eMail inviata", 1000, false},
    {"Sincronizzato", 1000, false},
};

// An amount's plain Italian form ("1500", "1500,5"); Null is 0.
QString amountText(const QVariant& value)
{
    const std::optional<platform::amount::Amount> amount = platform::amount::Amount::fromVariant(value);
    return amount ? amount->toItalian() : QStringLiteral("0");
}

// An OK-only box; CmdInvia_Click uses it for each winning's problem text, with the library title.
void showBox(QWidget* window, const QString& title, const QString& text, Icon icon)
{
    platform::ui::MsgBox(text, Button::Ok, icon, title, {}, window);
}

// Yes gives "Si" and anything else an empty cell, so these columns show only the yes cases.
QString yesText(const QVariant& value)
{
    return platform::text::readYesNo(value) ? QStringLiteral("Si") : QString();
}

} // namespace

QString Versione()
{
    return QStringLiteral("   Ver %1.%2.%3").arg(BRX_VERSION_MAJOR).arg(BRX_VERSION_MINOR).arg(BRX_VERSION_PATCH);
}

// The host and values are held as references, so both must outlive the window.
FrmVincite::FrmVincite(platform::host::Applicazione& host, const frame::LibraryValues& values, QWidget* parent)
    : QWidget(parent), m_host(host), m_values(values)
{
    setObjectName(QStringLiteral("FrmVincite"));
    // Must come before Form_Load, which uses txtA, txtCC, Timer1 and the clock labels.
    buildControls();
    Form_Load();
}

void FrmVincite::buildControls()
{
    Toolbar1 = named(new QToolBar(this), "Toolbar1");
    Toolbar1->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // Each action's object name is its key, and the lambda passes that key to
    // Toolbar1_ButtonClick, so the keys here are the ones it matches; "Nuovo" runs the same send
    // as CmdInvia.
    const auto addButton = [this](const QString& text, const QString& key, platform::ui::SuiteIcon icon) {
        QAction* action = Toolbar1->addAction(platform::ui::suiteIcon(icon), text);
        action->setObjectName(key);
        connect(action, &QAction::triggered, this, [this, key] { Toolbar1_ButtonClick(key); });
    };
    addButton(QStringLiteral("Invia email vincite"), QStringLiteral("Nuovo"), platform::ui::SuiteIcon::Email);
    addButton(QStringLiteral("Aggiorna"), QStringLiteral("Aggiorna"), platform::ui::SuiteIcon::Update);
    addButton(QStringLiteral("Chiudi"), QStringLiteral("Chiudi"), platform::ui::SuiteIcon::Close);

    Frame1 = named(new QGroupBox(QStringLiteral("Destinatari"), this), "Frame1");
    AA0 = named(new QLabel(QStringLiteral("A..."), Frame1), "AA0");
    AA1 = named(new QLabel(QStringLiteral("Cc..."), Frame1), "AA1");
    txtA = named(new QLineEdit(Frame1), "txtA");
    txtCC = named(new QLineEdit(Frame1), "txtCC");
    AA0->setBuddy(txtA);
    AA1->setBuddy(txtCC);
    ChkGiaInviati = named(new QCheckBox(QStringLiteral("Includi le vincite già inviate"), Frame1), "ChkGiaInviati");
    CmdInvia = named(new QPushButton(QStringLiteral("Invia"), Frame1), "CmdInvia");
    auto* recipientsGrid = new QGridLayout(Frame1);
    recipientsGrid->addWidget(AA0, 0, 0);
    recipientsGrid->addWidget(txtA, 0, 1);
    recipientsGrid->addWidget(AA1, 1, 0);
    recipientsGrid->addWidget(txtCC, 1, 1);
    recipientsGrid->addWidget(ChkGiaInviati, 0, 2);
    recipientsGrid->addWidget(CmdInvia, 1, 2);
    // Column 1, holding the two address boxes, takes the extra width.
    recipientsGrid->setColumnStretch(1, 1);

    ListaTiket = named(new QTreeWidget(this), "ListaTiket");
    ListaTiket->setRootIsDecorated(false);
    ListaTiket->setUniformRowHeights(true);
    ListaTiket->setAlternatingRowColors(true);
    ListaTiket->setSelectionMode(QAbstractItemView::SingleSelection);

    StatusBar1 = named(new QStatusBar(this), "StatusBar1");
    m_dateLabel = new QLabel(StatusBar1);
    m_timeLabel = new QLabel(StatusBar1);
    StatusBar1->addPermanentWidget(m_dateLabel);
    StatusBar1->addPermanentWidget(m_timeLabel);

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->addWidget(Toolbar1);
    auto* body = new QVBoxLayout;
    body->setContentsMargins(6, 0, 6, 0);
    body->addWidget(Frame1);
    // Stretch 1: the list takes whatever height is left.
    body->addWidget(ListaTiket, 1);
    page->addLayout(body, 1);
    page->addWidget(StatusBar1);
    resize(twips(14000), twips(8000));

    connect(CmdInvia, &QPushButton::clicked, this, &FrmVincite::CmdInvia_Click);
    // clicked, not toggled: only the user's click reloads the list, not a state set from code.
    connect(ChkGiaInviati, &QCheckBox::clicked, this, &FrmVincite::ChkGiaInviati_Click);

    Timer1 = named(new QTimer(this), "Timer1");
    Timer1->setInterval(kLoadInterval);
    connect(Timer1, &QTimer::timeout, this, &FrmVincite::Timer1_Timer);
    // Parented to the window, so it stops with it; it runs from construction, before Form_Load.
    auto* clock = new QTimer(this);
    clock->setInterval(kClockInterval);
    connect(clock, &QTimer::timeout, this, &FrmVincite::updateClock);
    clock->start();
}

void FrmVincite::Form_Load()
{
    setWindowTitle(QStringLiteral("..:: Gestione Vincite ::..") + Versione());
    platform::ui::centreOnScreen(this);
    // Maximised, also where no window manager does it.
    if (const QScreen* current = screen())
        setGeometry(current->availableGeometry());
    // Adds the maximised flag to whatever state flags the window already has.
    setWindowState(windowState() | Qt::WindowMaximized);
    // Fills the labels at once rather than leaving them empty for the first second.
    updateClock();
    // ImpostaColonne also loads the list, so it is loaded here and again on Timer1's tick.
    ImpostaColonne();
    platform::host::Applicazione& host = m_host;
    // Same section and keys ("A", "cc") that CmdInvia_Click writes; no saved value gives an empty
    // box.
    txtA->setText(host.leggisettaggio(kSettingsSection, QStringLiteral("A"), QString()));
    txtCC->setText(host.leggisettaggio(kSettingsSection, QStringLiteral("cc"), QString()));
    // The tick comes after kLoadInterval once the event loop runs, that is after the constructor
    // has returned.
    Timer1->start();
}

void FrmVincite::updateClock()
{
    const QDateTime now = platform::clock::now();
    m_dateLabel->setText(platform::text::italianDateText(now.date()));
    m_timeLabel->setText(now.time().toString(QStringLiteral("HH:mm")));
}

void FrmVincite::ImpostaColonne()
{
    ListaTiket->clear();
    QStringList headers;
    for (const ColumnSpec& column : kColumns)
        headers << QString::fromUtf8(column.header);
    ListaTiket->setHeaderLabels(headers);
    // columnCount is ten here, set by setHeaderLabels.
    for (int i = 0; i < ListaTiket->columnCount(); ++i) {
        ListaTiket->setColumnWidth(i, twips(kColumns[i].width));
        // Only the header is aligned here; the cells are aligned row by row in CaricaLista.
        if (kColumns[i].rightAligned)
            ListaTiket->headerItem()->setTextAlignment(i, Qt::AlignRight | Qt::AlignVCenter);
    }
    // The key stays out of sight.
    ListaTiket->setColumnHidden(Id, true);
    CaricaLista();
}

void FrmVincite::Timer1_Timer()
{
    // Stopped first so the timer acts once; CmdInvia_Click also stops it.
    Timer1->stop();
    CaricaLista();
}

void FrmVincite::CaricaLista()
{
    // Cleared before the query, so a failing query leaves the list empty.
    ListaTiket->clear();
    try {
        // The check box picks whether already mailed winnings are included.
        platform::db::RecordsetPtr rs = MailQueries::winnings(m_host, ChkGiaInviati->isChecked());
        QList<QTreeWidgetItem*> rows;
        // Stops at the end of the records or at kMaxRows rows, whichever comes first.
        for (; !rs->eof() && rows.size() < MailQueries::kMaxRows; rs->moveNext()) {
            auto* row = new QTreeWidgetItem;
            row->setText(Date, platform::text::italianDateText(rs->value(QStringLiteral("DataOperazione")))
                                   + QLatin1Char(' '));
            row->setText(Ticket, rs->text(QStringLiteral("IdTiket")));
            // Surname, space, name; the progress text trims this and falls back to the ticket when
            // it is blank.
            row->setText(Beneficiary,
                         rs->text(QStringLiteral("Cognome")) + QLatin1Char(' ') + rs->text(QStringLiteral("Nome")));
            row->setText(Winning, amountText(rs->value(QStringLiteral("Vincita"))));
            row->setText(Levy, amountText(rs->value(QStringLiteral("Detrazione"))));
            row->setText(Net, amountText(rs->value(QStringLiteral("Valore"))));
            row->setText(PaymentType, rs->text(QStringLiteral("TipoPagamento")));
            // The record key as text; mailWinning reads it back with toLongLong, so this hidden
            // cell is what links a row to its record.
            row->setText(Id, rs->text(QStringLiteral("id")));
            row->setText(Mailed, yesText(rs->value(QStringLiteral("Inviato"))));
            row->setText(Synchronised, yesText(rs->value(QStringLiteral("Sincronizzato"))));
            for (int column : {Winning, Levy, Net})
                row->setTextAlignment(column, Qt::AlignRight | Qt::AlignVCenter);
            // The check box sits in the Date column; CmdInvia_Click reads checkState(Date).
            row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
            // Ticked by default only when not yet mailed, so rows shown through ChkGiaInviati go
            // out again only if the user ticks them.
            row->setCheckState(Date, platform::text::readYesNo(rs->value(QStringLiteral("Inviato"))) ? Qt::Unchecked
                                                                                                     : Qt::Checked);
            rows << row;
        }
        // Rows join the list only after the loop, in one call.
        ListaTiket->addTopLevelItems(rows);
        // The given widths, wider where a text would be cut.
        for (int i = 0; i < ListaTiket->columnCount(); ++i) {
            if (ListaTiket->isColumnHidden(i))
                continue;
            ListaTiket->resizeColumnToContents(i);
            // qMax keeps the larger width: a 1300-twip column whose text fits keeps 1300, a longer
            // text keeps its own width.
            ListaTiket->setColumnWidth(i, qMax(twips(kColumns[i].width), ListaTiket->columnWidth(i)));
        }
    } catch (const platform::Error& e) {
        // A failure inside the loop shows one box and adds no rows, since rows join the list only
        // after the loop.
        platform::ui::showError(
            e, {.title = m_values.titolo, .wording = platform::ui::ErrorWording::NumberBlankDescription}, this);
    }
}

// Reloads with the new filter.
void FrmVincite::ChkGiaInviati_Click() { CaricaLista(); }

void FrmVincite::Toolbar1_ButtonClick(const QString& key)
{
    if (key.compare(QLatin1String("Chiudi"), Qt::CaseInsensitive) == 0)
        close();
    else if (key.compare(QLatin1String("Aggiorna"), Qt::CaseInsensitive) == 0)
        CaricaLista();
    else if (key.compare(QLatin1String("Nuovo"), Qt::CaseInsensitive) == 0)
        CmdInvia_Click();
}

void FrmVincite::CmdInvia_Click()
{
    // Only the A address is required; Cc may stay empty.
    if (txtA->text().isEmpty()) {
        platform::ui::MsgBox(QStringLiteral("Inserire un destinatario"), Button::Ok, Icon::Information,
                             QStringLiteral("Mancano Dati"), {}, this);
        return;
    }
    // Anything but Yes cancels before the recipients are saved.
    if (platform::ui::MsgBox(QStringLiteral("confermi l'invio delle mail all'indirizzo ") + txtA->text(),
                             Button::Yes | Button::No, Icon::Question, QStringLiteral("Conferma"), Button::Yes, this)
        != Button::Yes)
        return;
    platform::host::Applicazione& host = m_host;
    // Saved before any sending, so they stay even when every send fails; Form_Load reads them next
    // time.
    host.salvasettaggio(kSettingsSection, QStringLiteral("A"), txtA->text());
    host.salvasettaggio(kSettingsSection, QStringLiteral("cc"), txtCC->text());

    // The rows are taken now: nothing that reloads the list meanwhile changes what goes out.
    Timer1->stop();
    // Copies of the items, not pointers, so clearing ListaTiket later cannot touch them.
    QList<QTreeWidgetItem> ticked;
    for (int i = 0; i < ListaTiket->topLevelItemCount(); ++i) {
        if (ListaTiket->topLevelItem(i)->checkState(Date) == Qt::Checked)
            ticked << *ListaTiket->topLevelItem(i);
    }
    // Empty when the folder cannot be made; mailWinning then reports that for every winning.
    const QString folder = mailFolder();
    {
        // Each winning waits for the previous one's send; "Interrompi" ends the
        // run after the winning being sent: the ones sent stay marked, the rest go
        // out another time.
        platform::longjob::LongJob job(this, QStringLiteral("Invio email"),
                                       platform::longjob::LongJob::Stop::AfterCurrentItem);
        const int count = int(ticked.size());
        for (int i = 0; i < count && !job.stopRequested(); ++i) {
            const QTreeWidgetItem& row = ticked.at(i);
            const QString whom = row.text(Beneficiary).trimmed().isEmpty() ? QStringLiteral("Tiket ") + row.text(Ticket)
                                                                           : row.text(Beneficiary).trimmed();
            // Progress counts from 0 and the text from 1: with 3 ticked, the first send shows
            // progress 0 of 3 and "Invio 1 di 3".
            job.setProgress(i, count);
            job.setText(QStringLiteral("Invio %1 di %2: %3").arg(i + 1).arg(count).arg(whom));
            // Each problem gets its own box and the loop goes on; an empty result means nothing to
            // report.
            const QString problem = mailWinning(row, folder);
            if (!problem.isEmpty())
                showBox(this, m_values.titolo, problem, Icon::Exclamation);
        }
    }
    // The window closes after the run whatever the outcome, after a stop too; the job's scope has
    // already ended.
    close();
}

QString FrmVincite::mailWinning(const QTreeWidgetItem& row, const QString& folder)
{
    // A text that is not a number converts to 0.
    const QVariant id = row.text(Id).toLongLong();
    const QString ticket = row.text(Ticket);
    const QString subject = QStringLiteral("Vincida del ") + row.text(Date) + QStringLiteral(" Tiket:") + ticket
        + QStringLiteral(" Beneficiario:") + row.text(Beneficiary);
    // Emptied before each winning so no earlier winning's files get attached; if it cannot be
    // emptied this winning is skipped.
    if (folder.isEmpty() || !emptyMailFolder(folder))
        return QStringLiteral("Vincita %1: impossibile preparare la cartella della posta.").arg(ticket);

    GatheredDocuments gathered;
    try {
        platform::host::Applicazione& host = m_host;
        const platform::db::RecordsetPtr winning = MailQueries::winning(host, id);
        // No box and nothing mailed when the record is gone.
        if (winning->recordCount() < 1)
            return {}; // deleted meanwhile: nothing to mail
        gathered = gatherDocuments(host, folder, id, winning->text(QStringLiteral("CodCliente")), ticket);
    } catch (const platform::Error& e) {
        // Emptied so partial copies do not linger for the next winning.
        emptyMailFolder(folder);
        return QStringLiteral("Vincita %1: %2").arg(ticket, e.description());
    }

    const QString heading = QStringLiteral("Vincita del ") + row.text(Date) + QStringLiteral("Tiket:") + ticket;
    // A mail without all of the winning's documents would count as its report.
    if (!gathered.notCopied.isEmpty()) {
        emptyMailFolder(folder);
        return heading + QStringLiteral("\rNon tutti i documenti sono stati copiati nella cartella della posta: la mail "
                                        "non è stata inviata e la vincita non è segnata come inviata.\r")
            + gathered.notCopied.join(QLatin1Char('\r'));
    }

    // exec makes the sending window modal; the recipients come from the boxes as they are now.
    FrmUploadEmail sendWindow(m_host, txtA->text(), txtCC->text(), this);
    sendWindow.txtOggetto->setText(subject);
    sendWindow.txtMessaggio->setPlainText(QStringLiteral("Invio documentazione vincita\r") + subject
                                           + QStringLiteral("\rVincita di ") + row.text(Winning));
    sendWindow.txtAllegato->setText(platform::paths::join(folder, QStringLiteral("*.*")));
    // The names copied into the folder, as gatherDocuments gave them.
    sendWindow.setAttachments(gathered.copied);
    sendWindow.exec();
    // Emptied after the window closes, whatever the outcome.
    emptyMailFolder(folder);

    QStringList problems;
    // Only a sent mail marks the winning; unconfirmed shows the window's own text, any other
    // outcome adds the failure prefix.
    if (sendWindow.sent()) {
        try {
            MailQueries::markSent(m_host, id);
        } catch (const platform::Error& e) {
            problems << QStringLiteral("La mail è stata inviata, ma la vincita non è stata segnata come inviata: ")
                    + e.description();
        }
    } else if (sendWindow.unconfirmed()) {
        problems << sendWindow.result().trimmed();
    } else {
        problems << QStringLiteral("Invio non riuscito:\r") + sendWindow.result().trimmed();
    }
    // Left-out documents are reported even when the mail went.
    if (!gathered.leftOut.isEmpty())
        problems << QStringLiteral("Documenti non allegati:\r") + gathered.leftOut.join(QLatin1Char('\r'));
    if (problems.isEmpty())
        return {};
    // Lines joined with CR, e.g. a sent mail with one left-out path gives heading, CR, "Documenti
    // non allegati:", CR, path.
    return heading + QLatin1Char('\r') + problems.join(QLatin1Char('\r'));
}

} // namespace toremail
