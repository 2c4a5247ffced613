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
constexpr int kIntervalloChiusura = 3000;
constexpr int kMassimoBarra = 100;

QDateEdit* casellaData(QWidget* parent, const char* nome)
{
    auto* data = named(new QDateEdit(parent), nome);
    data->setCalendarPopup(true);
    data->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    return data;
}

// The print's failures say what went wrong, in the module's plain box.
platform::ui::ErrorBox erroreBox()
{
    return {.title = frame::valori().titolo, .icon = platform::ui::Icon::None,
            .wording = platform::ui::ErrorWording::DescriptionOnly};
}

} // namespace

FrmStampaCassa::FrmStampaCassa(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FrmStampaCassa"));
    buildControls();
    Form_Load();
}

FrmStampaCassa::~FrmStampaCassa() = default;

void FrmStampaCassa::buildControls()
{
    Tab1 = named(new QTabWidget(this), "Tab1");
    auto* pagina = new QWidget(Tab1);
    Tab1->addTab(pagina, QStringLiteral("Parametri per &stampa"));

    Frame1 = named(new QGroupBox(QStringLiteral("Criteri"), pagina), "Frame1");
    Label1 = named(new QLabel(QStringLiteral("Dalla Data"), Frame1), "Label1");
    txtDallaData = casellaData(Frame1, "txtDallaData");
    Label2 = named(new QLabel(QStringLiteral("Alla Data"), Frame1), "Label2");
    txtAllaData = casellaData(Frame1, "txtAllaData");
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
    Timer1->setInterval(kIntervalloChiusura);
    connect(Timer1, &QTimer::timeout, this, &FrmStampaCassa::Timer1_Timer);
}

void FrmStampaCassa::Form_Load()
{
    setWindowTitle(QStringLiteral("..:: ") + QStringLiteral("Stampa registro") + QStringLiteral(" ::.."));
    platform::ui::centreOnScreen(this);
    frame::valori().CodiceStampa = QStringLiteral("Registro");
    try {
        ModuloStampa::CaricaStampe(List1, List2, Pers);
    } catch (const Error& e) {
        errore(e);
    }
    Tab1->setCurrentIndex(0);
    const QDate oggi = platform::clock::today();
    txtDallaData->setDate(oggi);
    txtAllaData->setDate(oggi);
    Bar1->setMaximum(kMassimoBarra);
    Timer1->start();
}

void FrmStampaCassa::errore(const Error& e)
{
    platform::ui::showError(e, erroreBox(), this);
}

QList<QPushButton*> FrmStampaCassa::pulsantiUscita() const { return {CmdExportExcel, CmdXls, CmdPdf, CmdStampa}; }

void FrmStampaCassa::AbilitaPulsanti(bool abilita)
{
    const QList<QPushButton*> pulsanti = pulsantiUscita();
    if (!abilita) {
        m_statiPulsanti.clear();
        for (QPushButton* b : pulsanti) {
            m_statiPulsanti.append(b->isEnabled());
            b->setEnabled(false);
        }
    } else {
        for (qsizetype i = 0; i < pulsanti.size() && i < m_statiPulsanti.size(); ++i)
            pulsanti[i]->setEnabled(m_statiPulsanti[i]);
    }
}

void FrmStampaCassa::AzzeraFiltro()
{
    const QDate oggi = platform::clock::today();
    txtAllaData->setDate(oggi);
    txtDallaData->setDate(oggi);
}

bool FrmStampaCassa::ApriTemporaneo(const QString& percorsoTemplate)
{
    QString copia;
    try {
        copia = Stampa::copyTemplate(percorsoTemplate, QStringLiteral("Brixola"));
    } catch (const Error& e) {
        errore(e);
        return false;
    }
    for (;;) {
        try {
            Stampa::openWorkConnection(copia);
            return true;
        } catch (const Error& e) {
            // the operator may remove the cause (a program holding the file) and go on
            platform::ui::ErrorBox box = erroreBox();
            box.icon = platform::ui::Icon::Critical;
            box.buttons = platform::ui::Button::Retry | platform::ui::Button::Cancel;
            const auto risposta = platform::ui::showError(e, box, this);
            if (risposta != platform::ui::Button::Retry)
                return false;
        }
    }
}

int FrmStampaCassa::PreparaDati()
{
    const QDate dal = txtDallaData->date();
    const QDate al = txtAllaData->date();
    try {
        RegisterQueries::svuotaTabelle(Stampa::workConnection());
        Bar1->setValue(0);
        Bar1->setMaximum(kMassimoBarra);
        {
            const auto origine = RegisterQueries::clienti(frame::host());
            const auto destinazione = RegisterQueries::tabellaClienti();
            ModuloStampa::CopiaRecordset(Bar1, RegisterQueries::kCampiClienti, *origine, *destinazione,
                                         QStringLiteral("id"));
        }
        {
            const auto origine = RegisterQueries::vincite(frame::host(), dal, al);
            const auto destinazione = RegisterQueries::tabellaVincite();
            ModuloStampa::CopiaRecordset(Bar1, RegisterQueries::kCampiVincite, *origine, *destinazione,
                                         QStringLiteral("id"));
        }
        RegisterQueries::scriviTitolo(dal, al);
    } catch (const Error& e) {
        Stampa::closeWorkConnection();
        Bar1->setValue(0);
        errore(e);
        return 0;
    }
    Bar1->setValue(0);
    // the report opens the file by itself
    Stampa::closeWorkConnection();
    return 1;
}

int FrmStampaCassa::CaricaDati()
{
    AbilitaPulsanti(false);
    int risultato = 0;
    try {
        if (ApriTemporaneo(Stampa::PercorsoTemporaneo(List1, List2, Pers)))
            risultato = PreparaDati();
    } catch (const Error& e) {
        errore(e);
    }
    AbilitaPulsanti(true);
    return risultato;
}

template<typename Output>
void FrmStampaCassa::comeUscita(Output output)
{
    try {
        output();
    } catch (const Error& e) {
        // stopped by the user: nothing was written, nothing to say
        if (e.number() != Report::kStopped)
            errore(e);
    }
}

void FrmStampaCassa::CmdStampa_Click()
{
    comeUscita([this] {
        if (!ModuloStampa::VerificaStampaSelezionata(List1, List2, Pers))
            return;
        Report report(Stampa::PercorsoReport(List1, List2, Pers));
        report.setTitle(Stampa::DescrizioneStampa(List1, List2, Pers));
        // the viewer has no group tree to show
        report.setOption(Report::Option::DisplayGroupTree, false);
        {
            LongJob job(this, QStringLiteral("Stampa registro"), LongJob::Stop::AfterCurrentItem);
            job.setText(QStringLiteral("Preparazione dei dati del registro"));
            if (CaricaDati() == 0 || job.stopRequested())
                return;
            // Read and filled beside the window, as the preview will show it (the
            // same author and data file keep what was filled); a stop leaves no preview.
            report.setAuthor(torvincite::testoAutore(frame::host(), torvincite::AuthorForm::Register));
            report.setDataFile(platform::paths::join(ModuloStampa::workFolder(),
                                                     torvincite::ModuloStampa::NomeFile(
                                                         Stampa::PercorsoTemporaneo(List1, List2, Pers))));
            job.setText(QStringLiteral("Lettura dei dati del registro"));
            job.runInThread([&report](platform::longjob::Progress&) { report.render(); });
            if (job.stopRequested())
                return;
        }
        torvincite::FrmAnteprima anteprima(this);
        anteprima.AnteprimaReport(report, Stampa::PercorsoTemporaneo(List1, List2, Pers),
                                  torvincite::AuthorForm::Register);
        m_anteprima = &anteprima;
        anteprima.exec();
        m_anteprima = nullptr;
    });
    chiudiSeRichiesto();
}

void FrmStampaCassa::esporta(Formato formato)
{
    QString file;
    comeUscita([this, formato, &file] {
        if (!ModuloStampa::VerificaStampaSelezionata(List1, List2, Pers))
            return;
        LongJob job(this, QStringLiteral("Stampa registro"), LongJob::Stop::AfterCurrentItem);
        job.setText(QStringLiteral("Preparazione dei dati del registro"));
        if (CaricaDati() == 0 || job.stopRequested())
            return;
        const char* nomeCartella = formato == Formato::Excel ? "Xls" : formato == Formato::Word ? "Doc" : "pdf";
        const char* estensione = formato == Formato::Excel ? ".xlsx" : formato == Formato::Word ? ".odt" : ".pdf";
        QString cartella = frame::host().percorso();
        for (const QString& nome : {QStringLiteral("export"), QString::fromLatin1(nomeCartella)}) {
            const QString fatta = platform::paths::ensureFolder(cartella, nome);
            if (fatta.isEmpty())
                throw Error(Error::PathNotFound,
                            QStringLiteral("Impossibile creare la cartella '%1'.").arg(platform::paths::join(cartella, nome)));
            cartella = fatta;
        }
        Report report(Stampa::PercorsoReport(List1, List2, Pers));
        const QString uscita = ModuloStampa::newExportFile(cartella, frame::valori().CodiceStampa,
                                                           QString::fromLatin1(estensione));
        ModuloStampa::ImpostaEsportazione(report, Stampa::DescrizioneStampa(List1, List2, Pers),
                                          Stampa::PercorsoTemporaneo(List1, List2, Pers));
        job.setText(QStringLiteral("Impaginazione del registro"));
        // Laying out and writing run beside the window; a stop comes between two
        // pages and leaves no file.
        job.runInThread([&](platform::longjob::Progress& avanzamento) {
            switch (formato) {
            case Formato::Excel: report.exportXlsx(uscita); break;
            case Formato::Word: report.exportOdt(uscita); break;
            case Formato::Pdf:
                report.exportPdf(uscita, [&avanzamento](int pagina, int pagine) {
                    avanzamento.report(pagina, pagine, QStringLiteral("Pagina %1 di %2").arg(pagina).arg(pagine));
                    return !avanzamento.stopRequested();
                });
                break;
            }
        });
        file = uscita;
    });
    // opened once the progress window is gone; a box names it when nothing opens it
    if (!file.isEmpty())
        platform::ui::OpenDocumentOrSay(file, this);
    chiudiSeRichiesto();
}

void FrmStampaCassa::chiudiSeRichiesto()
{
    const platform::host::Applicazione* applicazione = frame::valori().Applicazione;
    if (applicazione && applicazione->ChiudiFinestre()) {
        Timer1->stop();
        close();
    }
}

void FrmStampaCassa::CmdExportExcel_Click() { esporta(Formato::Excel); }
void FrmStampaCassa::CmdXls_Click() { esporta(Formato::Word); }
void FrmStampaCassa::CmdPdf_Click() { esporta(Formato::Pdf); }
void FrmStampaCassa::CmdAzzera_Click() { AzzeraFiltro(); }
void FrmStampaCassa::CmdChiudi_Click() { close(); }

void FrmStampaCassa::Timer1_Timer()
{
    const platform::host::Applicazione* applicazione = frame::valori().Applicazione;
    if (!applicazione || !applicazione->ChiudiFinestre())
        return;
    // An output under way inside this window is stopped first (its preview
    // closed); the window closes as soon as the output has ended.
    LongJob* job = LongJob::current();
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
