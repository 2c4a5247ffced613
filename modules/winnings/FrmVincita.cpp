/*
 * Entry form for one winning. The Tiket page holds the customer, the ticket, its dates, the
 * amounts, the payment fields, and four numbered steps: print the declaration, attach the signed
 * form, attach the ticket scan, and save. The Documento page lists the attachments, and a side
 * panel shows the notice and the print lists. When the ticket amount is left or confirmed with
 * Enter, applyAmountRules formats it and fills the winning, the deduction and the payment type
 * through CalcolaVincita; checkedData repeats this for an unapplied amount and checks all three
 * amounts before a print or a save. New attachments are list items with id 0. Their copied files
 * are recorded and deleted if the form is abandoned, while SalvaVincita writes them together with
 * the winning. markSaved snapshots the fields so reject can ask about unsaved edits.
 */
#include "modules/winnings/FrmVincita.h"

#include "controls/searchfield/TorRicerca.h"
#include "frame/CopiaDocumento.h"
#include "frame/LibraryValues.h"
#include "frame/ModDichiarazioniClasse.h"
#include "modules/winnings/CalcolaVincita.h"
#include "modules/winnings/DeclarationWorkCopy.h"
#include "modules/winnings/FormattaValuta.h"
#include "modules/winnings/FrmAnteprima.h"
#include "modules/winnings/FrmDocumenti.h"
#include "modules/winnings/FrmDocumenti1.h"
#include "modules/winnings/ListaAllegati.h"
#include "modules/winnings/ModuloStampa.h"
#include "modules/winnings/SalvaVincita.h"
#include "modules/winnings/VincitaQueries.h"
#include "platform/amount/Amount.h"
#include "platform/db/Connection.h"
#include "platform/errors/Error.h"
#include "platform/host/Applicazione.h"
#include "platform/longjob/LongJob.h"
#include "platform/report/Report.h"
#include "platform/text/DbValues.h"
#include "platform/text/LeadingNumber.h"
#include "platform/ui/ErrorBox.h"
#include "platform/ui/FormParts.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/WindowPlacement.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <optional>

namespace torvincite {

using platform::ui::Button;
using platform::ui::ErrorWording;
using platform::ui::Icon;
using platform::ui::named;

namespace {

const QColor kGreen{0, 255, 0};  // &HFF00
const QColor kRed{255, 0, 0};  // &HFF

const QString kPrivacyNotice = QStringLiteral(
    "Informativa.\rSulle vincite superiori a 500 euro viene detratto sull'eccedenza dei 500 euro un 6% di tasse. "
    "Per le vincite superiori a 1000 euro il pagamento può avvenire solo con assegno o bonifico bancario con la "
    "relativa documentazione antireciclaggio. Le vincite superiori a 5000 euro non possono essere pagate "
    "direttamente in sala.");

// A calendar popup and a day/month/year display, used for both date fields.
QDateEdit* datePicker(const char* name)
{
    auto* picker = named(new QDateEdit, name);
    picker->setCalendarPopup(true);
    picker->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    return picker;
}

// The background is auto-filled so that the colour set by impostaColoreSfondo shows on the step
// label.
QLabel* stepLabel(const char* text, const char* name)
{
    auto* label = named(new QLabel(QString::fromLatin1(text)), name);
    label->setAlignment(Qt::AlignCenter);
    label->setAutoFillBackground(true);
    label->setMinimumWidth(platform::ui::twips(375));
    return label;
}

// The captions of the amount fields, as the boxes that refuse them name them.
const QString kTicketAmountField = QStringLiteral("Importo Tiket");
const QString kWinningField = QStringLiteral("Vincita cliente");
const QString kDeductionField = QStringLiteral("Detrazioni");

bool isEnter(const QKeyEvent* key)
{
    // Covers both the main Return key and the keypad Enter.
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}

// An amount field's text compared by the amount it reads as, so that the
// rules rewriting "1500" as "1500,00" change nothing the operator would lose.
QString comparable(const QString& text)
{
    const std::optional<platform::amount::Amount> amount = platform::amount::Amount::fromItalianGroupedText(text);
    // Text that reads as no amount is compared as typed, so changing unreadable text still counts
    // as an edit.
    return amount ? QString::number(amount->cents()) : text;
}

QString amountText(const QVariant& value)
{
    const std::optional<platform::amount::Amount> amount = platform::amount::Amount::fromVariant(value);
    // A null or unreadable stored amount is shown as "0".
    return amount ? amount->toItalian() : QStringLiteral("0");
}

QDate dateOf(const QVariant& value)
{
    // DateTime columns are cut to their date, and any other value goes through toDate.
    return value.typeId() == QMetaType::QDateTime ? value.toDateTime().date() : value.toDate();
}

// A failed load, display or field event is said and the form goes on.
platform::ui::ErrorBox eventBox(const QString& title)
{
    return {.title = title, .wording = ErrorWording::NumberBlankDescription};
}

// The print and the attachment commands say only what went wrong, in a plain box.
platform::ui::ErrorBox descriptionBox(const QString& title)
{
    return {.title = title, .icon = Icon::None, .wording = ErrorWording::DescriptionOnly};
}

} // namespace

// m_print starts with the current print key; Form_Load then sets it to "Vincite".
FrmVincita::FrmVincita(platform::host::Applicazione& host, frame::LibraryValues& values, QWidget* parent)
    : QDialog(parent), m_host(host), m_values(values), m_print(host, values.CodiceStampa)
{
    setObjectName(QStringLiteral("FrmVincita"));
    setWindowTitle(QStringLiteral("..:: Inserimento Vincita ::.."));
    Tab1 = named(new QTabWidget, "Tab1");
    buildTiketPage();
    buildDocumentoPage();

    Label10 = named(new QLabel, "Label10");
    Label10->setWordWrap(true);
    Bar1 = named(new QProgressBar, "Bar1");
    Bar1->setTextVisible(false);
    Pers = named(new QTabWidget, "Pers");
    List1 = named(new QListWidget, "List1");
    List2 = named(new QListWidget, "List2");
    Pers->addTab(List1, QStringLiteral("Stampe Base"));
    Pers->addTab(List2, QStringLiteral("Personalizzate"));
    Pers->setMaximumHeight(platform::ui::twips(1800));

    auto* side = new QVBoxLayout;
    side->addWidget(Label10);
    side->addWidget(Pers);
    side->addStretch();
    auto* layout = new QGridLayout(this);
    layout->addWidget(Tab1, 0, 0);
    layout->addLayout(side, 0, 1);
    layout->addWidget(Bar1, 1, 0, 1, 2);
    layout->setColumnStretch(0, 3);
    layout->setColumnStretch(1, 2);

    // Enter in a field must never press a button: the first one prints the
    // declaration the customer signs.
    for (QPushButton* button : findChildren<QPushButton*>()) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }

    // Form_Load fills today's dates, "Contanti" and the print lists. Snapshotting after it makes
    // those defaults count as unchanged, so closing an untouched form asks nothing.
    Form_Load();
    markSaved();
    // The operator types the customer first: the form opens with the cursor
    // there, so keys typed as it comes up land in the field.
    txeCliente->setFocus(Qt::OtherFocusReason);
}

FrmVincita::~FrmVincita()
{
    // While the widgets are torn down, a FocusOut from txtValore must not run the amount rules and
    // their message box; the event filter checks this flag.
    m_chiusura = true;
}

void FrmVincita::buildTiketPage()
{
    auto* page = new QWidget;
    txeCliente = named(new txttorricerca::TorRicerca, "txeCliente");
    txeCliente->setQuery(QStringLiteral("select * from clienti order by cognome"));
    txeCliente->setVisualizza(QStringLiteral("codfiscale,Cognome,nome"));
    txeCliente->setNomeVista(QStringLiteral("Anagrafica"));
    txeCliente->setModulo(QStringLiteral("Anagrafica"));
    // The search matches on codCliente, and Text() returns that code; the other setters choose the
    // query and the columns shown.
    txeCliente->setCampoRicerca(QStringLiteral("codCliente"));
    txeCliente->setAlignment(false);
    txtTiket = named(new QLineEdit, "txtTiket");
    txtDataOperazione = datePicker("txtDataOperazione");
    txtDataTiket = datePicker("txtDataTiket");
    txtValore = named(new QLineEdit(QStringLiteral("0")), "txtValore");
    Frame1 = named(new QGroupBox(QStringLiteral("Dettagli Vincita")), "Frame1");
    txtVincita = named(new QLineEdit(QStringLiteral("0")), "txtVincita");
    txtDetrazione = named(new QLineEdit(QStringLiteral("0")), "txtDetrazione");
    CmbTipoPagamento = named(new QComboBox, "CmbTipoPagamento");
    // the payment type is one of the list's, never free text
    CmbTipoPagamento->setEditable(false);
    txtIban = named(new QLineEdit, "txtIban");
    txtBanca = named(new QLineEdit, "txtBanca");
    txtApparecchio = named(new QLineEdit, "txtApparecchio");
    CmdStampaTiket = named(new QPushButton(QStringLiteral("Stampa Scheda Identificazione")), "CmdStampaTiket");
    Command2 = named(new QPushButton(QStringLiteral("Allega scheda firmata")), "Command2");
    Command3 = named(new QPushButton(QStringLiteral("Allega scansione scontrino")), "Command3");
    CmdSalva = named(new QPushButton(QStringLiteral("Salva e chiudi")), "CmdSalva");
    Lab1 = stepLabel("1", "Lab1");
    lab2 = stepLabel("2", "lab2");
    lab3 = stepLabel("3", "lab3");
    lab4 = stepLabel("4", "lab4");
    // The hidden LabId holds the winning's id: 0 for a new winning, and aggiornaVideo loads by it.
    LabId = named(new QLabel(QStringLiteral("0")), "LabId");
    LabId->hide();

    auto* details = new QGridLayout(Frame1);
    details->addWidget(new QLabel(QStringLiteral("Vincita cliente")), 0, 0);
    details->addWidget(txtVincita, 0, 1);
    details->addWidget(new QLabel(QStringLiteral("Detrazioni ")), 1, 0);
    details->addWidget(txtDetrazione, 1, 1);

    auto* grid = new QGridLayout(page);
    int row = 0;
    // Each call puts the caption in column 0 and the widget across columns 1 and 2, then moves to
    // the next row.
    const auto field = [&](const char* label, QWidget* widget) {
        grid->addWidget(new QLabel(QString::fromUtf8(label)), row, 0);
        grid->addWidget(widget, row++, 1, 1, 2);
    };
    field("Cliente", txeCliente);
    field("Id Tiket", txtTiket);
    field("Data Operazione", txtDataOperazione);
    field("Data Tiket", txtDataTiket);
    field("Importo Tiket", txtValore);
    grid->addWidget(Frame1, row++, 1, 1, 2);
    field("Pagamento con", CmbTipoPagamento);
    field("IBAN", txtIban);
    field("Banca", txtBanca);
    field("Seriale apparecchio", txtApparecchio);
    // Each numbered label sits beside the button of its step; the label's colour marks the step as
    // done (green) or still to do (red).
    const std::pair<QLabel*, QPushButton*> steps[] = {
        {Lab1, CmdStampaTiket}, {lab2, Command2}, {lab3, Command3}, {lab4, CmdSalva}};
    for (const auto& [label, button] : steps) {
        grid->addWidget(label, row, 0);
        grid->addWidget(button, row++, 1, 1, 2);
    }
    grid->addWidget(LabId, row, 0);
    grid->setRowStretch(row, 1);
    Tab1->addTab(page, QStringLiteral("Tiket"));

    // The filter handles txtValore's focus, focus-out and Enter, and Enter on txtTiket.
    txtValore->installEventFilter(this);
    txtTiket->installEventFilter(this);
    connect(txeCliente, &txttorricerca::TorRicerca::Selezionato, this, &FrmVincita::txeCliente_Selezionato);
    connect(CmdSalva, &QPushButton::clicked, this, &FrmVincita::CmdSalva_Click);
    connect(CmdStampaTiket, &QPushButton::clicked, this, &FrmVincita::CmdStampaTiket_Click);
    // Each attach button presets its document type and names the step label that turns green.
    connect(Command2, &QPushButton::clicked, this, [this] { attach(QStringLiteral("Scheda firmata"), lab2); });
    connect(Command3, &QPushButton::clicked, this, [this] { attach(QStringLiteral("Tiket"), lab3); });
}

void FrmVincita::buildDocumentoPage()
{
    auto* page = new QWidget;
    Lista = named(new QTreeWidget, "Lista");
    CmdNuovo = named(new QPushButton(QStringLiteral("&Nuovo documento")), "CmdNuovo");
    CmApri = named(new QPushButton(QStringLiteral("&Apri documento")), "CmApri");
    CmdModifica = named(new QPushButton(QStringLiteral("&Modifica Dati Documento")), "CmdModifica");
    CmdElimina = named(new QPushButton(QStringLiteral("&Elimina documento")), "CmdElimina");
    auto* buttons = new QHBoxLayout;
    for (QPushButton* button : {CmdNuovo, CmApri, CmdModifica, CmdElimina})
        buttons->addWidget(button);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(Lista);
    layout->addLayout(buttons);
    Tab1->addTab(page, QStringLiteral("Documento"));

    connect(CmdNuovo, &QPushButton::clicked, this, &FrmVincita::CmdNuovo_Click);
    connect(CmApri, &QPushButton::clicked, this, &FrmVincita::CmApri_Click);
    connect(CmdModifica, &QPushButton::clicked, this, &FrmVincita::CmdModifica_Click);
    connect(CmdElimina, &QPushButton::clicked, this, &FrmVincita::CmdElimina_Click);
}

void FrmVincita::Form_Load()
{
    platform::ui::centreOnScreen(this);
    try {
        // Runs first so that txeCliente has the host before anything else uses it.
        InizializzaTxe();
        // the information text's line break is a carriage return; a label breaks on a line feed
        Label10->setText(QString(kPrivacyNotice).replace(u'\r', u'\n'));
        Tab1->setCurrentIndex(0);
        // The list is filled here, so the constructor's uneditable box starts empty until this
        // line.
        CmbTipoPagamento->addItems({QStringLiteral("Contanti"), QStringLiteral("Assegno"), QStringLiteral("Bonifico")});
        CmbTipoPagamento->setCurrentText(QStringLiteral("Contanti"));
        txtDataOperazione->setDate(m_host.Data());
        txtDataTiket->setDate(m_host.Data());
        createColumns(Lista);
        // m_values is shared by reference, so the new print key is seen by everyone holding these
        // values.
        m_values.CodiceStampa = QStringLiteral("Vincite");
        m_print.setPrintKey(m_values.CodiceStampa);
        // Base prints go into List1 and personalised ones into List2, matching the tab captions.
        m_print.CaricaStampe(List1, List2);
        fitPrintLists();
        // Runs after the print lists are filled, because it selects a row of List1.
        loadParameters();
    } catch (const std::exception& error) {
        platform::ui::showError(error, eventBox(m_values.titolo), this);
    }
}

// The print lists as wide as their tabs and their prints' names: the operator
// chooses the declaration by its whole name, without scrolling to a tab.
void FrmVincita::fitPrintLists()
{
    // Starts from the tab bar's width, then widens to the wider list's longest name plus its frame
    // and scrollbar.
    int width = Pers->tabBar()->sizeHint().width();
    for (const QListWidget* list : {List1, List2})
        width = qMax(width, list->sizeHintForColumn(0) + 2 * list->frameWidth()
                                + list->verticalScrollBar()->sizeHint().width());
    // the tab widget's own frame around the page
    Pers->setMinimumWidth(width + 2 * Pers->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, Pers) + 4);
}

void FrmVincita::loadParameters()
{
    const platform::db::RecordsetPtr parametri = VincitaQueries::parameters(m_host);
    // Without parameters, the operator and room names stay empty and go into formData that way.
    if (parametri->eof()) {
        platform::ui::MsgBox(
            QStringLiteral("Attenzione i parametri necessari al funzionamento del programma non sono stati impostati."),
            Button::Ok, Icon::Exclamation, QStringLiteral("Attenzione"), {}, this);
        return;
    }
    m_nomeGestore = parametri->value(QStringLiteral("CodiceSala"));
    m_nomeSala = parametri->value(QStringLiteral("NomeSala"));
    const QString nomeStampa = parametri->text(QStringLiteral("NomeStampa"));
    // Each row is selected as it is passed, so when no name matches, the last row stays selected.
    // For example, with rows "A", "B", "C" and NomeStampa "x", row 2 ends selected; with an empty
    // list nothing is selected.
    for (int i = 0; i < List1->count(); ++i) {
        List1->setCurrentRow(i);
        if (List1->item(i)->text().compare(nomeStampa, Qt::CaseInsensitive) == 0)
            break;
    }
}

void FrmVincita::InizializzaTxe()
{
    // Only search fields whose object name starts with "txe" (any case) get the host, so a new
    // field must follow that naming.
    for (txttorricerca::TorRicerca* control : findChildren<txttorricerca::TorRicerca*>()) {
        if (control->objectName().startsWith(QStringLiteral("txe"), Qt::CaseInsensitive))
            control->setApplicazione(&m_host);
    }
}

void FrmVincita::aggiornaVideo()
{
    try {
        // The list is cleared first; if no winning has this id, the list is empty and the other
        // fields keep their values.
        Lista->clear();
        const int id = LabId->text().toInt();
        const platform::db::RecordsetPtr vincita = VincitaQueries::winning(m_host, id);
        if (vincita->eof())
            return;
        txtDataOperazione->setDate(dateOf(vincita->value(QStringLiteral("DataOperazione"))));
        txtDataTiket->setDate(dateOf(vincita->value(QStringLiteral("DataTiket"))));
        txtValore->setText(amountText(vincita->value(QStringLiteral("Valore"))));
        txtDetrazione->setText(amountText(vincita->value(QStringLiteral("Detrazione"))));
        txtVincita->setText(amountText(vincita->value(QStringLiteral("Vincita"))));
        txtTiket->setText(vincita->text(QStringLiteral("IdTiket")));
        txtBanca->setText(vincita->text(QStringLiteral("Banca")));
        txtApparecchio->setText(vincita->text(QStringLiteral("Apparecchio")));
        // A type stored before the list was enforced still shows as it was paid.
        const QString tipo = vincita->text(QStringLiteral("TipoPagamento"));
        // MatchFixedString ignores case: a stored "contanti" selects "Contanti" without being
        // added, while a stored "Carta" is appended and then selected.
        if (!tipo.isEmpty() && CmbTipoPagamento->findText(tipo, Qt::MatchFixedString) < 0)
            CmbTipoPagamento->addItem(tipo);
        if (!tipo.isEmpty())
            CmbTipoPagamento->setCurrentIndex(CmbTipoPagamento->findText(tipo, Qt::MatchFixedString));
        txeCliente->setText(vincita->text(QStringLiteral("CodCliente")));
        // The IBAN the payout went to, not the customer's current one that
        // loading the customer has just shown: saving again keeps its history.
        txtIban->setText(vincita->text(QStringLiteral("iban")));
        // Recording the loaded amount as already applied stops checkedData from rerunning the
        // rules, which would replace the stored winning and deduction.
        m_appliedAmount = txtValore->text();

        const platform::db::RecordsetPtr allegati = VincitaQueries::attachments(m_host, id);
        for (; !allegati->eof(); allegati->moveNext())
            addAttachment(Lista, allegati->text(QStringLiteral("tipodocumento")),
                             allegati->value(QStringLiteral("Data")), allegati->value(QStringLiteral("id")).toInt(),
                             allegati->text(QStringLiteral("Percorso")));
        // Once stored attachments exist, the two attach steps are locked.
        if (!allegati->isEmpty()) {
            Command2->setEnabled(false);
            Command3->setEnabled(false);
        }
    } catch (const std::exception& error) {
        platform::ui::showError(error, eventBox(m_values.titolo), this);
    }
    // Runs even after a failed or empty load, so the values as shown become the baseline that
    // reject compares against.
    markSaved();
}

void FrmVincita::txeCliente_Selezionato()
{
    try {
        const platform::db::RecordsetPtr cliente = VincitaQueries::customer(m_host, txeCliente->Text());
        // An unknown code leaves the IBAN field as it was.
        if (!cliente->eof())
            txtIban->setText(cliente->text(QStringLiteral("Iban")));
    } catch (const std::exception& error) {
        platform::ui::showError(error, eventBox(m_values.titolo), this);
    }
}

void FrmVincita::txtValore_LostFocus()
{
    applyAmountRules();
}

bool FrmVincita::applyAmountRules()
{
    const QString typed = txtValore->text();
    const QString formatted = FormattaValuta(typed, QStringLiteral("€"));
    // Text with no number in it ("abc") would read as 0,00; an empty field is 0.
    const QString digits = QString(typed.trimmed()).remove(u'.');
    const bool nothingReadable = !digits.isEmpty() && !platform::text::leadingNumber(digits);
    if (nothingReadable || !platform::amount::Amount::fromItalianText(formatted)) {
        // kept as typed, for the operator to correct
        platform::ui::MsgBox(QStringLiteral("Importo non valido in %1: %2").arg(kTicketAmountField, typed.trimmed()),
                             Button::Ok, Icon::Exclamation, QStringLiteral("Importo"), {}, this);
        return false;
    }
    txtValore->setText(formatted);
    // Recording the formatted text marks the amount as applied, which checkedData tests against.
    m_appliedAmount = formatted;
    const WinningFigures figures = CalcolaVincita(formatted);
    txtVincita->setText(figures.vincita);
    txtDetrazione->setText(figures.detrazione);
    // When CalcolaVincita gives no payment type, the operator's choice stays.
    if (figures.tipoPagamento)
        CmbTipoPagamento->setCurrentText(*figures.tipoPagamento);
    return true;
}

bool FrmVincita::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == txtValore && event->type() == QEvent::FocusIn)
        QTimer::singleShot(0, txtValore, &QLineEdit::selectAll);
    else if (watched == txtValore && event->type() == QEvent::FocusOut) {
        // Another window coming to the front is no leaving of the field.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // m_chiusura covers a FocusOut caused by the dialog closing or being destroyed.
        if (!m_chiusura && reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            txtValore_LostFocus();
    } else if (watched == txtValore && event->type() == QEvent::KeyPress && isEnter(static_cast<QKeyEvent*>(event))) {
        // Enter confirms the amount as leaving the field does; the cursor stays.
        if (applyAmountRules())
            txtValore->selectAll();
        // Enter is consumed even when the rules refuse the amount, so it never reaches
        // keyPressEvent or a button.
        return true;
    } else if (watched == txtTiket && event->type() == QEvent::KeyRelease) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Enter on KeyRelease moves to the customer only once the ticket id has 6 or more
        // characters; a shorter id keeps the focus where it is.
        if (isEnter(key) && txtTiket->text().length() >= 6) {
            txeCliente->setFocus();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void FrmVincita::keyPressEvent(QKeyEvent* event)
{
    // No button is the default one: Enter left over by a field does nothing.
    if (isEnter(event)) {
        // Returning before QDialog::keyPressEvent keeps Enter from reaching the dialog's
        // default-button handling; Escape and other keys still pass on.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void FrmVincita::CmdSalva_Click()
{
    // The order is the customer, then the amounts, then the confirmation, so the operator is asked
    // to confirm only a save that can go through.
    if (!customerChosen(QStringLiteral("La vincita può essere salvata solo dopo aver selezionato il cliente")))
        return;
    const std::optional<WinningEntry> verificati = checkedData();
    if (!verificati)
        return;
    if (platform::ui::MsgBox(QStringLiteral("Confermi il salvataggio?"), Button::Yes | Button::No, Icon::Question,
                             QStringLiteral("Salvataggio"), {}, this)
        != Button::Yes)
        return;

    const WinningEntry& dati = *verificati;
    QList<AllegatoNuovo> nuovi;
    for (int i = 0; i < Lista->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = Lista->topLevelItem(i);
        // Stored attachments are already rows; only items with id 0 are sent to be written with
        // the winning.
        if (attachmentId(item) == 0)
            nuovi.append({item->text(TipoDocumento), item->text(Documento)});
    }
    try {
        // The customer's IBAN follows a new winning only: an old one keeps the
        // IBAN its payout went to and changes no customer.
        SalvaVincita(m_host, dati, nuovi, dati.id == 0, m_segno);
    } catch (const platform::Error& error) {
        // A Save whose answer was lost, found stored meanwhile: it is saved.
        if (error.number() == platform::db::kAlreadySaved) {
            platform::ui::MsgBox(QStringLiteral("La vincita risulta già salvata: non è stata salvata una seconda volta."),
                                 Button::Ok, Icon::Information, QStringLiteral("Salvataggio"), {}, this);
            markSaved();
            accept();
            return;
        }
        // Any other failure keeps the form open and unsaved, so reject will still warn.
        platform::ui::showError(
            error, {.title = QStringLiteral("Errore"), .wording = ErrorWording::NumberBlankDescription}, this);
        return;
    }
    // markSaved also clears the recorded copies, which now belong to the stored winning and must
    // not be deleted on close.
    markSaved();
    accept();
}

bool FrmVincita::customerChosen(const QString& testo)
{
    if (!txeCliente->Text().isEmpty())
        return true;
    platform::ui::MsgBox(testo, Button::Ok, Icon::Exclamation, QStringLiteral("Dati mancanti"), {}, this);
    txeCliente->setFocus();
    return false;
}

std::optional<WinningEntry> FrmVincita::checkedData()
{
    using platform::amount::Amount;
    // An amount typed and confirmed by no Tab or Enter gets the rules now, so
    // that no paid amount or payment type disagrees with it.
    if (txtValore->text() != m_appliedAmount && !applyAmountRules()) {
        txtValore->setFocus();
        return std::nullopt;
    }
    struct Campo {
        QLineEdit* field;
        const QString& caption;
        Amount lowest; // the least amount the field may hold
    };
    // The ticket and the winning must be at least 1 cent, and the deduction at least 0. For
    // example, "0,00" as the winning is refused with "deve essere maggiore di zero", and "-1" as
    // the deduction with "non può essere negativo".
    const Campo campi[] = {{txtValore, kTicketAmountField, Amount::fromCents(1)},
                           {txtVincita, kWinningField, Amount::fromCents(1)},
                           {txtDetrazione, kDeductionField, Amount()}};
    for (const Campo& campo : campi) {
        const QString text = campo.field->text().trimmed();
        const std::optional<Amount> amount = Amount::fromItalianGroupedText(text);
        QString refusal;
        if (!amount)
            refusal = QStringLiteral("Importo non valido in %1: %2").arg(campo.caption, text);
        else if (*amount < campo.lowest)
            refusal = QStringLiteral("Importo non valido in %1: %2 (%3)")
                          .arg(campo.caption, text,
                               campo.lowest > Amount() ? QStringLiteral("deve essere maggiore di zero")
                                                       : QStringLiteral("non può essere negativo"));
        if (!refusal.isEmpty()) {
            platform::ui::MsgBox(refusal, Button::Ok, Icon::Exclamation, QStringLiteral("Importo"), {}, this);
            // The focus goes to the first refused field, in the order of the array.
            campo.field->setFocus();
            return std::nullopt;
        }
    }
    return formData();
}

WinningEntry FrmVincita::formData() const
{
    WinningEntry dati;
    // An id of 0 tells SalvaVincita the winning is new.
    dati.id = LabId->text().toInt();
    dati.codCliente = txeCliente->Text();
    dati.dataOperazione = txtDataOperazione->date();
    dati.dataTiket = txtDataTiket->date();
    dati.idTiket = txtTiket->text();
    dati.valore = txtValore->text();
    dati.detrazione = txtDetrazione->text();
    dati.vincita = txtVincita->text();
    dati.tipoPagamento = CmbTipoPagamento->currentText();
    dati.iban = txtIban->text();
    dati.banca = txtBanca->text();
    dati.apparecchio = txtApparecchio->text();
    dati.nomeGestore = m_nomeGestore;
    dati.nomeSala = m_nomeSala;
    return dati;
}

void FrmVincita::CmdStampaTiket_Click()
{
    if (!customerChosen(QStringLiteral("Il modulo può essere stampato solo dopo aver selezionato il cliente")))
        return;
    if (!ModuloStampa::VerificaStampaSelezionata(List1, List2, Pers))
        return;
    // Amounts are checked before the work copy is filled, so the declaration never prints
    // unchecked figures.
    if (!checkedData())
        return;
    try {
        const QString report = m_print.PercorsoReport(List1, List2, Pers);
        const QString templateCopy = m_print.PercorsoTemporaneo(List1, List2, Pers);
        std::optional<platform::report::Report> printout;
        {
            // The copy runs here (it reads the company's connection), with its
            // bar; the report's own reading of the work copy runs beside the window.
            platform::longjob::LongJob job(this, QStringLiteral("Stampa dichiarazione"));
            job.setText(QStringLiteral("Preparazione dei dati della dichiarazione"));
            // ElaboraStampa returns how many records it found; 0 leaves no printout, and "Nessun
            // dato da stampare" is shown.
            if (ElaboraStampa(templateCopy) != 0) {
                printout.emplace(report);
                printout->setTitle(m_print.DescrizioneStampa(List1, List2, Pers));
                // the author the preview sets, so that what is filled here is what it shows
                printout->setAuthor(testoAutore(m_host, AuthorForm::Winnings));
                job.setText(QStringLiteral("Lettura dei dati della dichiarazione"));
                // printout is captured by reference and outlives this block, since it is declared
                // outside it.
                job.runInThread([&printout](platform::longjob::Progress&) { printout->render(); });
            }
        }
        if (!printout) {
            platform::ui::MsgBox(QStringLiteral("Nessun dato da stampare"), Button::Ok, Icon::Information,
                                 QStringLiteral("TorSalaGiochi"), {}, this);
            return;
        }
        FrmAnteprima preview(m_host, this);
        // the report reads its own data file: the work copy just filled
        preview.AnteprimaReport(*printout, QString());
        // The preview's errors are caught below, and the step colours are set only after it
        // returns normally.
        runDialog(preview);
    } catch (const platform::Error& error) {
        platform::ui::showError(error, descriptionBox(m_values.titolo), this);
        return;
    }
    // A print, including a reprint, marks step 1 done and turns the later steps back to red.
    frame::impostaColoreSfondo(Lab1, kGreen);
    for (QLabel* label : {lab2, lab3, lab4})
        frame::impostaColoreSfondo(label, kRed);
}

int FrmVincita::ElaboraStampa(const QString& templatePath)
{
    // The work copy's connection is closed on both the normal and the failing path, because the
    // report then opens the same file itself.
    m_print.ApriTemporaneo(templatePath);
    try {
        const int found = DeclarationWorkCopy::fill(m_print, formData(), Bar1, QDateTime::currentDateTime());
        // the report opens the file by itself
        m_print.closeWorkConnection();
        return found;
    } catch (...) {
        m_print.closeWorkConnection();
        throw;
    }
}

void FrmVincita::attach(const QString& tipo, QLabel* indicatore)
{
    // The customer code is taken now; FrmDocumenti1 copies under that code even if the customer
    // changes later.
    FrmDocumenti1 form(m_host, m_values, txeCliente->Text(), Lista, this);
    form.impostaTipo(tipo);
    runDialog(form);
    // Runs whatever the dialog's result, scanning every item with id 0; the set ignores names
    // already recorded.
    rememberCopies();
    // The label turns green when the list holds any item at all, including items added earlier.
    if (Lista->topLevelItemCount() > 0)
        frame::impostaColoreSfondo(indicatore, kGreen);
}

void FrmVincita::CmdNuovo_Click()
{
    FrmDocumenti1 form(m_host, m_values, txeCliente->Text(), Lista, this);
    runDialog(form);
    rememberCopies();
}

void FrmVincita::rememberCopies()
{
    for (int i = 0; i < Lista->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = Lista->topLevelItem(i);
        // Items with an empty path have no copy to delete.
        if (attachmentId(item) == 0 && !item->text(Documento).isEmpty())
            m_copiedFiles.insert(item->text(Documento));
    }
}

QStringList FrmVincita::editableState() const
{
    // a name typed in the customer's box, no customer chosen yet, is an edit too
    QStringList state{txeCliente->Text(),
                      txeCliente->Text().isEmpty() ? txeCliente->TextTxe() : QString(),
                      txtTiket->text(),
                      txtDataOperazione->date().toString(Qt::ISODate),
                      txtDataTiket->date().toString(Qt::ISODate),
                      comparable(txtValore->text()),
                      comparable(txtVincita->text()),
                      comparable(txtDetrazione->text()),
                      CmbTipoPagamento->currentText(),
                      txtIban->text(),
                      txtBanca->text(),
                      txtApparecchio->text()};
    for (int i = 0; i < Lista->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = Lista->topLevelItem(i);
        // For example, a new scan adds a line such as "Tiket|0|" followed by its stored path.
        state << item->text(TipoDocumento) + QLatin1Char('|') + item->text(Id) + QLatin1Char('|')
                + item->text(Documento);
    }
    return state;
}

void FrmVincita::markSaved()
{
    m_savedState = editableState();
    m_copiedFiles.clear();
}

void FrmVincita::reject()
{
    // Copies alone also trigger the warning. For example, a new attachment added and then deleted
    // from the list leaves the state as it was, but its copy is still recorded.
    if (editableState() != m_savedState || !m_copiedFiles.isEmpty()) {
        // No is the default answer, so Enter on the box keeps the form open.
        if (platform::ui::MsgBox(QStringLiteral("Modifica in corso non salvata! Uscire senza salvare?"),
                                 Button::Yes | Button::No, Icon::Exclamation, QStringLiteral("Modifica in corso"),
                                 Button::No, this)
            != Button::Yes)
            return;
        // The copies belong to this entry alone: left behind, they would push
        // the next entry's files to other names.
        for (const QString& copia : std::as_const(m_copiedFiles))
            QFile::remove(frame::documentFile(m_host.percorso(), copia));
        m_copiedFiles.clear();
    }
    QDialog::reject();
}

void FrmVincita::done(int result)
{
    // The flag stops the FocusOut that closing causes from running the amount rules, and it is
    // reset afterwards so that a form shown again reacts normally.
    m_chiusura = true;
    QDialog::done(result);
    m_chiusura = false;
}

void FrmVincita::CmApri_Click()
{
    const QTreeWidgetItem* item = Lista->currentItem();
    if (!item)
        return;
    try {
        // The stored name is resolved against the host's path, as in the other document dialogs.
        platform::ui::OpenDocument(frame::documentFile(m_host.percorso(), item->text(Documento)));
    } catch (const platform::Error& error) {
        platform::ui::showError(error, descriptionBox(m_values.titolo), this);
    }
}

void FrmVincita::CmdModifica_Click()
{
    QTreeWidgetItem* item = Lista->currentItem();
    if (!item)
        return;
    try {
        FrmDocumenti form(m_host, m_values, item, this);
        // AggiornaDati may throw before the dialog is shown; then the error box appears instead of
        // the dialog.
        form.AggiornaDati();
        runDialog(form);
    } catch (const platform::Error& error) {
        platform::ui::showError(error, descriptionBox(m_values.titolo), this);
    }
}

void FrmVincita::CmdElimina_Click()
{
    QTreeWidgetItem* item = Lista->currentItem();
    if (!item)
        return;
    if (platform::ui::MsgBox(QStringLiteral("Confermi la cancellazione del documento: ") + item->text(TipoDocumento),
                             Button::Yes | Button::No, Icon::Information, QStringLiteral("Cancellazione"), Button::No,
                             this)
        != Button::Yes)
        return;
    try {
        // Only an existing row is deleted. When the query returns no row, only the list item goes,
        // and any copy it had stays recorded until the form is saved or abandoned.
        const platform::db::RecordsetPtr riga = VincitaQueries::attachment(m_host, attachmentId(item));
        if (!riga->eof())
            riga->deleteCurrent();
        // Deleting the item removes it from the tree.
        delete item;
    } catch (const platform::Error& error) {
        platform::ui::showError(error, descriptionBox(m_values.titolo), this);
    }
}

void FrmVincita::runDialog(QDialog& dialog)
{
    // When set, m_runDialog replaces exec for every dialog this form opens.
    if (m_runDialog)
        m_runDialog(dialog);
    else
        dialog.exec();
}

} // namespace torvincite
