/*
 * Shows the hall's winnings as a table under a four-button toolbar, with a progress bar shown only
 * while exporting and a status bar at the foot. The constructor builds the controls and sizes the
 * window maximised, then starts a 100 ms timer whose first tick stops it and loads the list, so
 * the window is up before the query runs. A toolbar key or a double click opens a FrmVincita
 * through m_runEntry, empty for a new winning or on the row's id, and the list is reloaded once
 * that entry has been destroyed. The export takes the table's cell texts, every column including
 * the hidden id, and writes them on a worker thread to a workbook in the host's folder, then opens
 * it.
 */
#include "modules/winnings/FrmVincite.h"

#include "frame/LibraryValues.h"
#include "modules/winnings/FrmVincita.h"
#include "modules/winnings/VinciteQueries.h"
#include "modules/winnings/VinciteExcel.h"
#include "platform/amount/Amount.h"
#include "platform/db/Field.h"
#include "platform/errors/Error.h"
#include "platform/host/Applicazione.h"
#include "platform/launcher/EseguiComando.h"
#include "platform/longjob/LongJob.h"
#include "platform/text/DbValues.h"
#include "platform/text/ItalianDate.h"
#include "platform/ui/ErrorBox.h"
#include "platform/ui/FormParts.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/SuiteIcons.h"
#include "platform/ui/WindowPlacement.h"

#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace torvincite {

using platform::db::FieldType::Boolean;
using platform::db::FieldType::Currency;
using platform::db::FieldType::Date;
using platform::ui::Button;
using platform::ui::Icon;
using platform::ui::named;
using platform::ui::twips;
namespace Q = VinciteQueries;

namespace {

// One toolbar button: the caption shown under the icon, the key the click is matched on, and a
// tooltip or nullptr for none.
struct ToolButton {
    const char* caption;
    const char* key;
    const char* tooltip;
    platform::ui::SuiteIcon icon;
};

// Each key becomes the action's object name and data, and is what Toolbar1_ButtonClick compares,
// ignoring case.
const ToolButton kToolButtons[] = {
    {"Inserisci nuova vincita", "Nuovo", nullptr, platform::ui::SuiteIcon::Winning},
    {"Aggiorna", "Aggiorna", nullptr, platform::ui::SuiteIcon::Update},
    {"Clienti", "Clienti", "Scheda identificativa del cliente", platform::ui::SuiteIcon::Customers},
    {"Chiudi", "Chiudi", nullptr, platform::ui::SuiteIcon::Close},
};

// One list column: its header text, its width in twips as a minimum, and whether its header is
// right-aligned.
struct ColumnSpec {
    const char* header;
    int width; // twips
    bool right;
};

// The array order is the column order: headers and widths are taken from it by index. The 1-twip
// id column is also hidden at load.
const ColumnSpec kColumns[] = {
    {"Data", 1300, false},           {"Tiket", 2200, false},         {"Beneficiario", 3500, false},
    {"Vincita", 1200, true},         {"Addizionale", 1000, true},    {"Netto", 1200, true},
    {"Tipo Pagamento", 1500, false}, {"id", 1, false},               {"eMail inviata", 1000, false},
    {"Sincronizzato", 1000, false},
};

// An amount as plain number text (decimal comma, no thousands separator); Null is 0.
QString amountText(const QVariant& value)
{
    // A Null or unreadable amount yields an empty optional and shows as "0".
    const std::optional<platform::amount::Amount> amount = platform::amount::Amount::fromVariant(value);
    return amount ? amount->toItalian() : QStringLiteral("0");
}

QString plainText(const QVariant& value)
{
    return platform::text::NullToStr(value).toString();
}

// "Cognome Nome"; nothing at all for a customer code that matches no customer.
QString beneficiary(const QVariant& surname, const QVariant& firstName)
{
    // Both parts empty gives an empty cell; one missing part keeps the separator, so surname
    // "Rossi" with no first name gives "Rossi ".
    if (plainText(surname).isEmpty() && plainText(firstName).isEmpty())
        return {};
    return plainText(surname) + QLatin1Char(' ') + plainText(firstName);
}

QString yesText(const QVariant& value)
{
    // A false flag leaves the cell blank rather than writing "No".
    return platform::text::readYesNo(value) ? QStringLiteral("Si") : QString();
}

} // namespace

FrmVincite::FrmVincite(platform::host::Applicazione& host, frame::LibraryValues& values, QWidget* parent)
    : QWidget(parent), m_host(host), m_values(values)
{
    setObjectName(QStringLiteral("FrmVincite"));
    // The default runs the entry's own modal loop; it is set before the controls exist, so every
    // open goes through whatever m_runEntry holds.
    m_runEntry = [](FrmVincita& entry) { entry.exec(); };
    buildControls();
    Form_Load();
}

FrmVincite::~FrmVincite() = default;

void FrmVincite::buildControls()
{
    setWindowTitle(QStringLiteral("..:: Gestione Vincite ::.."));
    Toolbar1 = named(new QToolBar(this), "Toolbar1");
    Toolbar1->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    Toolbar1->setIconSize(QSize(32, 32));
    for (const ToolButton& p : kToolButtons) {
        QAction* action = Toolbar1->addAction(platform::ui::suiteIcon(p.icon), QString::fromUtf8(p.caption));
        const QString key = QString::fromLatin1(p.key);
        action->setObjectName(key);
        action->setData(key);
        action->setToolTip(p.tooltip ? QString::fromUtf8(p.tooltip) : QString());
        // The key is captured by value, so each action reports its own key however many buttons
        // the loop adds.
        connect(action, &QAction::triggered, this, [this, key] { Toolbar1_ButtonClick(key); });
    }

    ListaTiket = named(new QTreeWidget(this), "ListaTiket");
    ListaTiket->setRootIsDecorated(false);
    ListaTiket->setUniformRowHeights(true);
    ListaTiket->setAlternatingRowColors(true);
    ListaTiket->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListaTiket->setAllColumnsShowFocus(true);
    connect(ListaTiket, &QTreeWidget::itemDoubleClicked, this, [this] { ListaTiket_DblClick(); });

    prgBar = named(new QProgressBar(this), "prgBar");
    prgBar->setTextVisible(false);
    // Stays hidden until EsportaExcel shows it.
    prgBar->hide();
    StatusBar1 = named(new QStatusBar(this), "StatusBar1");
    StatusBar1->setSizeGripEnabled(false);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Toolbar1);
    layout->addWidget(ListaTiket, 1);
    layout->addWidget(prgBar);
    layout->addWidget(StatusBar1);

    Timer1 = named(new QTimer(this), "Timer1");
    // A one-shot delay: Timer1_Timer stops it on the first tick, so the list loads once, after the
    // constructor has returned.
    Timer1->setInterval(100);
    connect(Timer1, &QTimer::timeout, this, &FrmVincite::Timer1_Timer);
}

void FrmVincite::Form_Load()
{
    setWindowTitle(windowTitle()
                   + QStringLiteral("   Ver %1.%2.%3").arg(BRX_VERSION_MAJOR).arg(BRX_VERSION_MINOR).arg(BRX_VERSION_PATCH));
    resize(twips(12000), twips(7200));
    platform::ui::centreOnScreen(this);
    // The screen's size also where no window manager maximises it.
    if (const QScreen* current = screen())
        setGeometry(current->availableGeometry());
    setWindowState(windowState() | Qt::WindowMaximized);

    QStringList headers;
    for (const ColumnSpec& c : kColumns)
        headers << QString::fromLatin1(c.header);
    ListaTiket->setHeaderLabels(headers);
    const QFontMetrics metrics = ListaTiket->header()->fontMetrics();
    for (int i = 0; i < ListaTiket->columnCount(); ++i) {
        // the original widths, or the header's own text where this font needs more
        const int headerWidth = metrics.horizontalAdvance(headers.at(i)) + 2 * metrics.averageCharWidth();
        // A column whose twips width is narrower than its header text plus two average characters
        // is widened to fit the text; the other columns keep their twips width.
        ListaTiket->setColumnWidth(i, qMax(twips(kColumns[i].width), headerWidth));
        if (kColumns[i].right)
            ListaTiket->headerItem()->setTextAlignment(i, Qt::AlignRight | Qt::AlignVCenter);
    }
    // The id stays in every row for opening the winning; the operator never needs it.
    ListaTiket->setColumnHidden(ColId, true);
    Timer1->start();
}

void FrmVincite::Timer1_Timer()
{
    // Stopped first so the 100 ms tick cannot reload again; later reloads come from Aggiorna and
    // from closing an entry.
    Timer1->stop();
    CaricaLista();
}

void FrmVincite::CaricaLista()
{
    ListaTiket->clear();
    QList<QTreeWidgetItem*> rows;
    try {
        platform::db::Statement statement = Q::winningsList(m_host, kMaxRows);
        // Both the query and the loop are bounded by kMaxRows, so at most that many rows are shown
        // even if more come back.
        while (rows.size() < kMaxRows && statement.next()) {
            auto* row = new QTreeWidgetItem;
            // The date cell carries a trailing space after the Italian date text; the export
            // copies it as it is.
            row->setText(ColDate, platform::text::italianDateText(statement.value(Q::DataOperazione, Date, 0))
                                       + QLatin1Char(' '));
            row->setText(ColTicket, plainText(statement.value(Q::IdTiket)));
            row->setText(ColBeneficiary, beneficiary(statement.value(Q::Cognome), statement.value(Q::Nome)));
            row->setText(ColWinning, amountText(statement.value(Q::Vincita, Currency, 4)));
            row->setText(ColLevy, amountText(statement.value(Q::Detrazione, Currency, 4)));
            row->setText(ColNet, amountText(statement.value(Q::Valore, Currency, 4)));
            row->setText(ColPaymentType, plainText(statement.value(Q::TipoPagamento)));
            row->setText(ColId, plainText(statement.value(Q::Id)));
            row->setText(ColMailed, yesText(statement.value(Q::Inviato, Boolean, 0)));
            row->setText(ColSynchronised, yesText(statement.value(Q::Sincronizzato, Boolean, 0)));
            for (int c : {ColWinning, ColLevy, ColNet})
                row->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
            rows.append(row);
        }
    } catch (const platform::Error& e) {
        // Rows read before the failure are still shown, then the error box; the list is never left
        // half-built in another way.
        ListaTiket->addTopLevelItems(rows);
        platform::ui::showError(
            e, {.title = m_values.titolo, .wording = platform::ui::ErrorWording::NumberBlankDescription}, this);
        return;
    }
    ListaTiket->addTopLevelItems(rows);
}

void FrmVincite::Toolbar1_ButtonClick(const QString& key)
{
    // Case-insensitive, so "clienti" here matches the key "Clienti".
    const auto is = [&key](const char* name) { return key.compare(QLatin1String(name), Qt::CaseInsensitive) == 0; };
    if (is("Chiudi"))
        close();
    else if (is("clienti"))
        ApriClienti();
    else if (is("Aggiorna"))
        CaricaLista();
    else if (is("Nuovo"))
        NuovaVincita();
    else if (is("Export"))
        EsportaExcel();
}

// "0" marks a new winning: openWinning then leaves LabId empty and skips aggiornaVideo.
void FrmVincite::NuovaVincita() { openWinning(QStringLiteral("0")); }

void FrmVincite::ListaTiket_DblClick()
{
    const QTreeWidgetItem* chosen = ListaTiket->currentItem();
    // A current item alone is not enough; it must also be selected, so a double click on blank
    // space after a deselection opens nothing.
    if (!chosen || !chosen->isSelected())
        return;
    openWinning(chosen->text(ColId));
}

void FrmVincite::openWinning(const QString& id)
{
    {
        FrmVincita entry(m_host, m_values, this);
        if (id != u"0") {
            entry.LabId->setText(id);
            entry.aggiornaVideo();
        }
        m_runEntry(entry);
    }
    CaricaLista();
}

void FrmVincite::ApriClienti()
{
    platform::launcher::LauncherContext context;
    context.host = &m_host;
    context.variant = platform::launcher::Variant::WinningsModule;
    context.parent = this;
    // Opens the customer register through the launcher in the winnings-module variant, with "0" as
    // its argument.
    platform::launcher::EseguiComando(context, QStringLiteral("Anagrafica"), QStringLiteral("0"));
}

void FrmVincite::EsportaExcel()
{
    QList<QStringList> rows;
    // Built from the displayed cell texts, not from a new query, so the workbook matches the
    // table, hidden id included.
    for (int i = 0; i < ListaTiket->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = ListaTiket->topLevelItem(i);
        QStringList cells;
        for (int c = 0; c < ListaTiket->columnCount(); ++c)
            cells << row->text(c);
        rows.append(cells);
    }
    QStringList headers;
    for (const ColumnSpec& c : kColumns)
        headers << QString::fromLatin1(c.header);

    const int total = int(rows.size());
    // qMax keeps the range at 0..1 for an empty table; a 0..0 range would turn the bar into a busy
    // indicator.
    prgBar->setRange(0, qMax(1, total));
    prgBar->setValue(0);
    prgBar->show();
    QString file;
    QString why;
    {
        // Written beside the window, which repaints and says how far it is; the
        // workbook is written whole or not at all, so the run is not stopped.
        platform::longjob::LongJob job(this, QStringLiteral("Esportazione"));
        job.setText(QStringLiteral("Esportazione riga 0 di %1").arg(total));
        job.setProgress(0, total);
        const QString folder = m_host.percorso();
        // file and why are captured by reference and filled by the worker; they are read only
        // after the job's scope has closed.
        job.runInThread([&](platform::longjob::Progress& progress) {
            file = VinciteExcel::write(
                folder, headers, rows,
                [&progress, total](int written) {
                    progress.report(written, total,
                                    QStringLiteral("Esportazione riga %1 di %2").arg(written).arg(total));
                },
                QDateTime::currentDateTime(), &why);
        });
    }
    // The bar is set to full whether or not the workbook was written.
    prgBar->setValue(total);
    // A path opens the workbook; no path and a reason gives the reason in a critical box; no path
    // and no reason shows nothing.
    if (!file.isEmpty())
        platform::ui::OpenDocumentOrSay(file, this);
    else if (!why.isEmpty())
        platform::ui::MsgBox(why, platform::ui::Button::Ok, platform::ui::Icon::Critical);
}

} // namespace torvincite
