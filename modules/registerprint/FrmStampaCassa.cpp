/*
 * Runs the register print window: the user picks a period and one print from two lists, then
 * previews it or exports it to an Excel, Word (.odt) or PDF file. Each output goes through
 * runOutput, checks the selection, and calls CaricaDati inside a LongJob. CaricaDati copies the
 * chosen template (ApriTemporaneo), fills the copy for the period, and closes it (PreparaDati).
 * The report is then rendered or exported on a worker thread. m_print carries the work connection
 * between these steps. Timer1 and closeIfAsked honour the host's close request, stopping a running
 * job or closing an open preview first.
 */
#include "modules/registerprint/FrmStampaCassa.h"

#include "frame/LibraryValues.h"
#include "modules/registerprint/ModuloStampa.h"
#include "modules/registerprint/RegisterQueries.h"
#include "modules/winnings/FrmAnteprima.h"
#include "modules/winnings/ModuloStampa.h"
#include "platform/errors/Error.h"
#include "platform/host/Applicazione.h"
#include "platform/longjob/LongJob.h"
#include "platform/paths/Paths.h"
#include "platform/report/Report.h"
#include "platform/ui/ErrorBox.h"
#include "platform/ui/FormParts.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/WindowPlacement.h"
#include "platform/clock/Clock.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace torstampaa {

using platform::Error;
using platform::longjob::LongJob;
using platform::report::Report;
using platform::ui::named;
using platform::ui::twips;
namespace Stampa = torvincite::ModuloStampa;

namespace {

// Interval of the check of the host's close flag.
constexpr int kCloseCheckInterval = 3000;
// Bar1 runs from 0 to this value; Form_Load and PreparaDati both set it before use.
constexpr int kBarMaximum = 100;

// A date editor with a calendar popup that shows dates as day/month/four-digit year.
QDateEdit* datePicker(QWidget* parent, const char* nome)
{
    auto* data = named(new QDateEdit(parent), nome);
    data->setCalendarPopup(true);
    data->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    return data;
}

// The print's failures say what went wrong, in the module's plain box.
platform::ui::ErrorBox errorBox(const QString& title)
{
    // Shows only the error's description, with no icon; ApriTemporaneo switches this to a critical
    // icon for its Retry box.
    return {.title = title, .icon = platform::ui::Icon::None,
            .wording = platform::ui::ErrorWording::DescriptionOnly};
}

} // namespace

// buildControls must run before Form_Load, because Form_Load fills and starts the widgets it
// creates.
FrmStampaCassa::FrmStampaCassa(platform::host::Applicazione& host, frame::LibraryValues& values, QWidget* parent)
    : QWidget(parent), m_host(host), m_values(values), m_print(host, values.CodiceStampa)
{
    setObjectName(QStringLiteral("FrmStampaCassa"));
    buildControls();
    Form_Load();
}

FrmStampaCassa::~FrmStampaCassa() = default;

// Lays out the criteria frame and the Pers list tabs on Tab1's only page, with the output buttons
// beside it and Bar1 below. Chiudi sits at the bottom, pushed down by a stretch. Timer1 is only
// created here; Form_Load starts it.
void FrmStampaCassa::buildControls()
{
    Tab1 = named(new QTabWidget(this), "Tab1");
    auto* pagina = new QWidget(Tab1);
    Tab1->addTab(pagina, QStringLiteral("Parametri per &stampa"));

    Frame1 = named(new QGroupBox(QStringLiteral("Criteri"), pagina), "Frame1");
    Label1 = named(new QLabel(QStringLiteral("Dalla Data"), Frame1), "Label1");
    txtDallaData = datePicker(Frame1, "txtDallaData");
    Label2 = named(new QLabel(QStringLiteral("Alla Data"), Frame1), "Label2");
    txtAllaData = datePicker(Frame1, "txtAllaData");
    Label1->setBuddy(txtDallaData);
    Label2->setBuddy(txtAllaData);
    auto* periodo = new QGridLayout(Frame1);
    periodo->addWidget(Label1, 0, 0);
    periodo->addWidget(txtDallaData, 0, 1);
    periodo->addWidget(Label2, 1, 0);
    periodo->addWidget(txtAllaData, 1, 1);
    periodo->setColumnStretch(2, 1);

    Pers = named(new QTabWidget(pagina), "Pers");
    List1 = named(new QListWidget(Pers), "List1");
    List2 = named(new QListWidget(Pers), "List2");
    Pers->addTab(List1, QStringLiteral("Stampe Base"));
    Pers->addTab(List2, QStringLiteral("Personalizzate"));

    auto* contenuto = new QVBoxLayout(pagina);
    contenuto->addWidget(Frame1);
    contenuto->addWidget(Pers, 1);

    CmdStampa = named(new QPushButton(QStringLiteral("&Stampa"), this), "CmdStampa");
    CmdExportExcel = named(new QPushButton(QStringLiteral("&Excel"), this), "CmdExportExcel");
    CmdXls = named(new QPushButton(QStringLiteral("&Word"), this), "CmdXls");
    CmdPdf = named(new QPushButton(QStringLiteral("&PDF"), this), "CmdPdf");
    CmdAzzera = named(new QPushButton(QStringLiteral("&Azzera Filtro"), this), "CmdAzzera");
    CmdChiudi = named(new QPushButton(QStringLiteral("&Chiudi"), this), "CmdChiudi");
    auto* pulsanti = new QVBoxLayout;
    for (QPushButton* b : {CmdStampa, CmdExportExcel, CmdXls, CmdPdf, CmdAzzera})
        pulsanti->addWidget(b);
    pulsanti->addStretch(1);
    pulsanti->addWidget(CmdChiudi);

    Bar1 = named(new QProgressBar(this), "Bar1");
    Bar1->setTextVisible(false);

    auto* sopra = new QHBoxLayout;
    sopra->addWidget(Tab1, 1);
    sopra->addLayout(pulsanti);
    auto* finestra = new QVBoxLayout(this);
    finestra->addLayout(sopra, 1);
    finestra->addWidget(Bar1);
    resize(twips(8400), twips(6300));

    connect(CmdStampa, &QPushButton::clicked, this, &FrmStampaCassa::CmdStampa_Click);
    connect(CmdExportExcel, &QPushButton::clicked, this, &FrmStampaCassa::CmdExportExcel_Click);
    connect(CmdXls, &QPushButton::clicked, this, &FrmStampaCassa::CmdXls_Click);
    connect(CmdPdf, &QPushButton::clicked, this, &FrmStampaCassa::CmdPdf_Click);
    connect(CmdAzzera, &QPushButton::clicked, this, &FrmStampaCassa::CmdAzzera_Click);
    connect(CmdChiudi, &QPushButton::clicked, this, &FrmStampaCassa::CmdChiudi_Click);

    Timer1 = named(new QTimer(this), "Timer1");
    Timer1->setInterval(kCloseCheckInterval);
    connect(Timer1, &QTimer::timeout, this, &FrmStampaCassa::Timer1_Timer);
}

// If loading the print lists fails, one box is shown, but the window still opens with both dates
// set to today.
void FrmStampaCassa::Form_Load()
{
    setWindowTitle(QStringLiteral("..:: ") + QStringLiteral("Stampa registro") + QStringLiteral(" ::.."));
    platform::ui::centreOnScreen(this);
    // m_values is shared by reference, so the caller's CodiceStampa also becomes "Registro".
    // m_print is built with the earlier key, so it gets the new one here. The same key later
    // prefixes export file names.
    m_values.CodiceStampa = QStringLiteral("Registro");
    m_print.setPrintKey(m_values.CodiceStampa);
    try {
        // Chooses the first entry of "Personalizzate" when it has any, otherwise of "Stampe Base".
        ModuloStampa::CaricaStampe(m_print, List1, List2, Pers);
    } catch (const Error& e) {
        reportError(e);
    }
    Tab1->setCurrentIndex(0);
    const QDate oggi = platform::clock::today();
    txtDallaData->setDate(oggi);
    txtAllaData->setDate(oggi);
    Bar1->setMaximum(kBarMaximum);
    // The first check of the host's close flag comes one interval (3000 ms) after loading.
    Timer1->start();
}

void FrmStampaCassa::reportError(const Error& e)
{
    platform::ui::showError(e, errorBox(m_values.titolo), this);
}

// The order of this list is the index order AbilitaPulsanti uses to save and restore states, so it
// must stay the same between the two calls.
QList<QPushButton*> FrmStampaCassa::outputButtons() const { return {CmdExportExcel, CmdXls, CmdPdf, CmdStampa}; }

// Calls must pair: false, then true. A second false in between would save the already-disabled
// states, and true would then leave the buttons disabled. true with nothing saved changes nothing.
void FrmStampaCassa::AbilitaPulsanti(bool abilita)
{
    const QList<QPushButton*> pulsanti = outputButtons();
    if (!abilita) {
        m_buttonStates.clear();
        for (QPushButton* b : pulsanti) {
            m_buttonStates.append(b->isEnabled());
            b->setEnabled(false);
        }
    } else {
        // Bounded by both sizes, so a restore with fewer saved states only touches the first
        // buttons.
        for (qsizetype i = 0; i < pulsanti.size() && i < m_buttonStates.size(); ++i)
            pulsanti[i]->setEnabled(m_buttonStates[i]);
    }
}

void FrmStampaCassa::AzzeraFiltro()
{
    const QDate oggi = platform::clock::today();
    txtAllaData->setDate(oggi);
    txtDallaData->setDate(oggi);
}

// Copies the template into the "Brixola" work folder, then opens the work connection on that copy.
// A failed copy ends at once; a failed open can be retried as often as the operator chooses.
bool FrmStampaCassa::ApriTemporaneo(const QString& percorsoTemplate)
{
    QString copia;
    try {
        copia = m_print.copyTemplate(percorsoTemplate, QStringLiteral("Brixola"));
    } catch (const Error& e) {
        reportError(e);
        return false;
    }
    for (;;) {
        try {
            m_print.openWorkConnection(copia);
            return true;
        } catch (const Error& e) {
            // the operator may remove the cause (a program holding the file) and go on
            platform::ui::ErrorBox box = errorBox(m_values.titolo);
            box.icon = platform::ui::Icon::Critical;
            box.buttons = platform::ui::Button::Retry | platform::ui::Button::Cancel;
            const auto risposta = platform::ui::showError(e, box, this);
            // Cancel, or any other answer than Retry, gives up with false.
            if (risposta != platform::ui::Button::Retry)
                return false;
        }
    }
}

// Empties the work tables, then fills "Clienti" with every customer and "ClientiTeste" with the
// winnings between the two picked dates, then writes the title row. The connection is closed
// whichever way this ends.
int FrmStampaCassa::PreparaDati()
{
    const QDate dal = txtDallaData->date();
    const QDate al = txtAllaData->date();
    try {
        RegisterQueries::emptyTables(m_print.workConnection());
        Bar1->setValue(0);
        Bar1->setMaximum(kBarMaximum);
        // The template table's own columns decide which source columns are copied, so a column
        // missing on either side makes the copy throw.
        const QString customerColumns = Stampa::templateColumns(*RegisterQueries::customersTable(m_print));
        // Rows are keyed on "id", and only keys the table lacks are added; the tables were just
        // emptied, so this adds every source row.
        ModuloStampa::CopiaRecordset(m_print, Bar1, customerColumns, RegisterQueries::customers(m_host),
                                     QStringLiteral("Clienti"), QStringLiteral("id"));
        const QString winningColumns = Stampa::templateColumns(*RegisterQueries::winningsTable(m_print));
        ModuloStampa::CopiaRecordset(m_print, Bar1, winningColumns, RegisterQueries::winnings(m_host, dal, al),
                                     QStringLiteral("ClientiTeste"), QStringLiteral("id"));
        RegisterQueries::writeTitle(m_print, dal, al);
    } catch (const Error& e) {
        // Closed before the box is shown, so a failed fill never leaves the work copy open.
        m_print.closeWorkConnection();
        Bar1->setValue(0);
        reportError(e);
        return 0;
    }
    Bar1->setValue(0);
    // the report opens the file by itself
    m_print.closeWorkConnection();
    return 1;
}

// Errors are all caught inside, so the output buttons are re-enabled on every path that throws
// platform::Error.
int FrmStampaCassa::CaricaDati()
{
    AbilitaPulsanti(false);
    int risultato = 0;
    try {
        // The chosen print's template path; a false return from ApriTemporaneo leaves the result
        // at 0 without calling PreparaDati.
        if (ApriTemporaneo(m_print.PercorsoTemporaneo(List1, List2, Pers)))
            risultato = PreparaDati();
    } catch (const Error& e) {
        reportError(e);
    }
    AbilitaPulsanti(true);
    return risultato;
}

// Wraps every output handler. Errors are shown in one box, except Report::kStopped, which a stop
// in the LongJob produces.
template<typename Output>
void FrmStampaCassa::runOutput(Output output)
{
    try {
        output();
    } catch (const Error& e) {
        // stopped by the user: nothing was written, nothing to say
        if (e.number() != Report::kStopped)
            reportError(e);
    }
}

// Flow: check the selection, fill the work copy, render on a worker thread, then show the preview
// modally. The inner block ends the LongJob, and its progress window, before the preview opens.
void FrmStampaCassa::CmdStampa_Click()
{
    runOutput([this] {
        if (!Stampa::VerificaStampaSelezionata(List1, List2, Pers, Stampa::FirstEntry::EitherList))
            return;
        Report report(m_print.PercorsoReport(List1, List2, Pers));
        report.setTitle(m_print.DescrizioneStampa(List1, List2, Pers));
        // the viewer has no group tree to show
        report.setOption(Report::Option::DisplayGroupTree, false);
        {
            LongJob job(this, QStringLiteral("Stampa registro"), LongJob::Stop::AfterCurrentItem);
            job.setText(QStringLiteral("Preparazione dei dati del registro"));
            // A stop asked during preparation ends the output before anything is rendered.
            if (CaricaDati() == 0 || job.stopRequested())
                return;
            // Read and filled beside the window, as the preview will show it (the
            // same author and data file keep what was filled); a stop leaves no preview.
            report.setAuthor(torvincite::testoAutore(m_host, torvincite::AuthorForm::Register));
            report.setDataFile(platform::paths::join(ModuloStampa::workFolder(),
                                                     torvincite::ModuloStampa::NomeFile(
                                                         m_print.PercorsoTemporaneo(List1, List2, Pers))));
            job.setText(QStringLiteral("Lettura dei dati del registro"));
            // report is captured by reference; runInThread is used here as if it returns only
            // after the render has ended, since the report is read right after.
            job.runInThread([&report](platform::longjob::Progress&) { report.render(); });
            if (job.stopRequested())
                return;
        }
        // m_anteprima points at this dialog only while exec runs, so Timer1_Timer can close it. It
        // is reset before the local dialog is destroyed.
        torvincite::FrmAnteprima anteprima(m_host, this);
        anteprima.AnteprimaReport(report, m_print.PercorsoTemporaneo(List1, List2, Pers),
                                  torvincite::AuthorForm::Register);
        m_anteprima = &anteprima;
        anteprima.exec();
        m_anteprima = nullptr;
    });
    // Runs after the handler whether it succeeded, failed or was stopped, so a close asked
    // meanwhile takes effect now.
    closeIfAsked();
}

// Builds <host path>/export/<Xls|Doc|pdf>, fills the work copy, and sets up the report on this
// thread. It then writes the file on a worker thread. Example: Word gives a name such as
// export/Doc/Registro417.odt, with the number drawn from those still free.
void FrmStampaCassa::exportAs(Format formato)
{
    QString file;
    runOutput([this, formato, &file] {
        if (!Stampa::VerificaStampaSelezionata(List1, List2, Pers, Stampa::FirstEntry::EitherList))
            return;
        LongJob job(this, QStringLiteral("Stampa registro"), LongJob::Stop::AfterCurrentItem);
        job.setText(QStringLiteral("Preparazione dei dati del registro"));
        if (CaricaDati() == 0 || job.stopRequested())
            return;
        const char* nomeCartella = formato == Format::Excel ? "Xls" : formato == Format::Word ? "Doc" : "pdf";
        const char* estensione = formato == Format::Excel ? ".xlsx" : formato == Format::Word ? ".odt" : ".pdf";
        QString cartella = m_host.percorso();
        // Creates "export" first, then the format's folder inside it. An empty result from
        // ensureFolder means failure and throws PathNotFound, which runOutput shows.
        for (const QString& nome : {QStringLiteral("export"), QString::fromLatin1(nomeCartella)}) {
            const QString fatta = platform::paths::ensureFolder(cartella, nome);
            if (fatta.isEmpty())
                throw Error(Error::PathNotFound,
                            QStringLiteral("Impossibile creare la cartella '%1'.").arg(platform::paths::join(cartella, nome)));
            cartella = fatta;
        }
        Report report(m_print.PercorsoReport(List1, List2, Pers));
        const QString uscita = ModuloStampa::newExportFile(cartella, m_values.CodiceStampa,
                                                           QString::fromLatin1(estensione));
        ModuloStampa::ImpostaEsportazione(report, m_host, m_print.DescrizioneStampa(List1, List2, Pers),
                                          m_print.PercorsoTemporaneo(List1, List2, Pers));
        job.setText(QStringLiteral("Impaginazione del registro"));
        // Laying out and writing run beside the window; a stop comes between two
        // pages and leaves no file.
        job.runInThread([&](platform::longjob::Progress& avanzamento) {
            switch (formato) {
            case Format::Excel: report.exportXlsx(uscita); break;
            case Format::Word: report.exportOdt(uscita); break;
            case Format::Pdf:
                // The page callback updates the progress text, for example "Pagina 3 di 12", and
                // returns false once a stop is asked, which ends the PDF export.
                report.exportPdf(uscita, [&avanzamento](int pagina, int pagine) {
                    avanzamento.report(pagina, pagine, QStringLiteral("Pagina %1 di %2").arg(pagina).arg(pagine));
                    return !avanzamento.stopRequested();
                });
                break;
            }
        });
        // Reached only when the export returned without throwing, so only a written file is opened
        // afterwards.
        file = uscita;
    });
    // opened once the progress window is gone; a box names it when nothing opens it
    if (!file.isEmpty())
        platform::ui::OpenDocumentOrSay(file, this);
    closeIfAsked();
}

// Checks the host's flag right after an output instead of waiting for the next timer tick.
void FrmStampaCassa::closeIfAsked()
{
    if (m_host.ChiudiFinestre()) {
        Timer1->stop();
        close();
    }
}

void FrmStampaCassa::CmdExportExcel_Click() { exportAs(Format::Excel); }
void FrmStampaCassa::CmdXls_Click() { exportAs(Format::Word); }
void FrmStampaCassa::CmdPdf_Click() { exportAs(Format::Pdf); }
void FrmStampaCassa::CmdAzzera_Click() { AzzeraFiltro(); }
void FrmStampaCassa::CmdChiudi_Click() { close(); }

// Each tick ends after one step: stop this window's running job, else close its preview, else stop
// the timer and close. After the first two, the click handler's closeIfAsked closes the window
// once the output returns.
void FrmStampaCassa::Timer1_Timer()
{
    if (!m_host.ChiudiFinestre())
        return;
    // An output under way inside this window is stopped first (its preview
    // closed); the window closes as soon as the output has ended.
    LongJob* job = LongJob::current();
    // Only a job whose progress window belongs to this window is stopped; jobs of other windows
    // are left running.
    if (job && job->window() && job->window()->parentWidget() == window()) {
        job->stop();
        return;
    }
    if (m_anteprima) {
        m_anteprima->close();
        return;
    }
    Timer1->stop();
    close();
}

} // namespace torstampaa
