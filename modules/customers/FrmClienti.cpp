#include "modules/customers/FrmClienti.h"

#include "frame/CopiaDocumento.h"
#include "frame/LibraryValues.h"
#include "frame/ModDichiarazioniClasse.h"
#include "modules/customers/CustomerQueries.h"
#include "modules/customers/FrmDocumenti.h"
#include "platform/db/Connection.h"
#include "platform/db/ServerLock.h"
#include "platform/errors/Error.h"
#include "platform/host/Applicazione.h"
#include "platform/text/ItalianDate.h"
#include "platform/ui/ErrorBox.h"
#include "platform/ui/FormParts.h"
#include "platform/ui/MessageService.h"

#include <QComboBox>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace torclienti {

namespace {

using platform::ui::Button;
using platform::ui::Icon;
using platform::ui::named;
using platform::ui::twips;

constexpr int kListedDocuments = 200; // the list stops once it holds more than this
// The document buttons' failures: the description alone, in a plain box.
const platform::ui::ErrorBox kDocumentErrorBox{.icon = platform::ui::Icon::None,
                                               .wording = platform::ui::ErrorWording::DescriptionOnly};
constexpr int kCodeLockSeconds = 30; // a save waits this long for another's code before its failure is shown
constexpr int kCodeAttempts = 100;    // codes refused to a save before its failure is shown

FrmClienti::DocumentFormRunner& documentFormRunner()
{
    static FrmClienti::DocumentFormRunner runner;
    return runner;
}

// The first selected item of the list, in list order.
QTreeWidgetItem* firstSelected(const QTreeWidget* list)
{
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        if (list->topLevelItem(i)->isSelected())
            return list->topLevelItem(i);
    }
    return nullptr;
}

} // namespace

FrmClienti::DocumentFormRunner FrmClienti::setDocumentFormRunner(DocumentFormRunner runner)
{
    return std::exchange(documentFormRunner(), std::move(runner));
}

frame::RecordFormDescription FrmClienti::clientiDescription()
{
    frame::RecordFormDescription d;
    d.table = QStringLiteral("Clienti");
    d.caption = QStringLiteral("..:: Anagrafica Clienti ::..");
    d.helpText = QStringLiteral("Anagrafica Clienti \rtasti di scelta rapida.\r\rINS = Nuovo record\rCtrl+INS = "
                                "Modifica\rCANC = Elimina\rF12 = Salva\rF2 = elenco\rESC = Annulla modifiche\r");
    d.searchModulo = QStringLiteral("Clienti");
    d.searchCaption = QStringLiteral("Anagrafica Clienti");
    d.searchWindowsState = 2;
    d.auditDateOnly = true;
    d.displayNeedsRows = true; // a new company's empty registry opens empty, without a box
    d.closeWhileEditing = frame::RecordFormDescription::CloseWhileEditing::Ask;
    d.closeTitle = QStringLiteral("Avviso");
    d.closeText = QStringLiteral("Modifica in corso non salvata!\rAnnulli le modifiche?");
    return d;
}

FrmClienti::~FrmClienti() = default;

FrmClienti::FrmClienti(platform::host::Applicazione& host, QWidget* parent)
    : frame::RecordForm(clientiDescription(), parent), m_host(host)
{
    setObjectName(QStringLiteral("FrmClienti"));
    buildPage();
    load();
}

void FrmClienti::buildPage()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* grid = new QGridLayout;
    layout->addLayout(grid);
    int row = 0;
    int column = 0;
    const auto field = [&](const char* caption, QWidget* control, int span = 1) {
        auto* label = new QLabel(QString::fromUtf8(caption), page);
        label->setBuddy(control); // names the field in its messages
        grid->addWidget(label, row, column);
        grid->addWidget(control, row, column + 1, 1, span);
        column += 1 + span;
        if (column >= 6) {
            column = 0;
            ++row;
        }
    };
    const auto text = [&](const char* caption, const char* name, const char* tag = nullptr, int span = 1) {
        auto* box = named(new QLineEdit(page), name);
        if (tag)
            box->setProperty("Tag", QLatin1String(tag));
        field(caption, box, span);
        return box;
    };
    const auto nextRow = [&] {
        if (column != 0) {
            column = 0;
            ++row;
        }
    };

    m_codCliente = text("Codice Cliente", "txtCodCliente");
    text("Cognome", "txtCognome", "obbligatorio");
    text("Nome", "txtNome", "obbligatorio");
    m_codFiscale = text("Codice Fiscale", "txtCodFiscale", "obbligatorio");
    m_dateFields.append(text("Nato il", "txtDataNascita"));
    text("Nazionalità", "txtCittadinanza");
    text("Comune Nascita", "txtComuneN");
    text("Provincia", "txtProvinciaN");
    nextRow();
    text("Residente in via", "txtIndirizzo");
    text("Num Civico", "txtCivico");
    text("Cap", "txtCap");
    text("Comune", "txtComune");
    text("Provincia", "txtProvincia");
    nextRow();
    text("Telefono", "txtTelefono");
    text("Fax", "txtFax");
    text("Indirizzo email", "txtEmail");
    text("BANCA", "txtBanca");
    text("IBAN", "txtIban", nullptr, 3);
    auto* tipo = named(new QComboBox(page), "CmbTipoDocumento");
    tipo->setEditable(true);
    field("Tipo Documento", tipo);
    text("Numero Documento", "txtNumeroDocumento");
    m_dateFields.append(text("Rilasciato il ", "txtDataRilascio"));
    m_dateFields.append(text("Data Scadenza", "txtDataScadenza"));
    text("Luogo rilascio", "txtLuogoRilascio");
    text("Autorità competente", "txtAutoritaCompetente");
    for (int c : {1, 3, 5})
        grid->setColumnStretch(c, 1);

    auto* documenti = named(new QGroupBox(QStringLiteral("Documenti"), page), "Frame1");
    auto* documentLayout = new QHBoxLayout(documenti);
    m_lista = named(new QTreeWidget(documenti), "Lista");
    m_lista->setRootIsDecorated(false);
    m_lista->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_lista->setHeaderLabels({QStringLiteral("Tipo Documento"), QStringLiteral("Data"), QStringLiteral("Descrizione"),
                              QStringLiteral("id"), QStringLiteral("Documento"), QStringLiteral("Protocollo")});
    const int widths[] = {2900, 1300, 2700, 1, 2500, 2000};
    for (int i = 0; i < 6; ++i)
        m_lista->setColumnWidth(i, twips(widths[i]));
    m_lista->setColumnHidden(3, true);
    documentLayout->addWidget(m_lista, 1);
    auto* buttons = new QVBoxLayout;
    const auto button = [&](const char* caption, const char* name) {
        auto* b = named(new QPushButton(QString::fromUtf8(caption), documenti), name);
        b->setAutoDefault(false);
        buttons->addWidget(b);
        return b;
    };
    QPushButton* nuovo = button("&Nuovo documento", "CmdNuovo");
    nuovo->setProperty("Index", 0);
    QPushButton* allega = button("&Allega documento identità", "CmdNuovo");
    allega->setProperty("Index", 1);
    QPushButton* modifica = button("&Modifica Dati Documento", "CmdModifica");
    QPushButton* elimina = button("&Elimina documento", "CmdElimina");
    QPushButton* apri = button("&Apri documento", "CmApri");
    buttons->addStretch();
    documentLayout->addLayout(buttons);
    layout->addWidget(documenti, 1);

    connect(nuovo, &QPushButton::clicked, this, [this] { CmdNuovo_Click(); });
    connect(allega, &QPushButton::clicked, this, [this] { CmdNuovo_Click(); });
    connect(modifica, &QPushButton::clicked, this, [this] { CmdModifica_Click(); });
    connect(elimina, &QPushButton::clicked, this, [this] { CmdElimina_Click(); });
    connect(apri, &QPushButton::clicked, this, [this] { CmApri_Click(); });
    connect(m_lista, &QTreeWidget::itemDoubleClicked, this, [this] { CmApri_Click(); });

    Tab1()->addTab(page, QStringLiteral("Anagafica Cliente"));
    // Room left on a 1024x768 screen for the title bar the window manager adds.
    resize(1120, 680);
    setMinimumSize(900, 600);
}

// ---------------------------------------------------------------- the pattern's points

void FrmClienti::prepareLoad()
{
    m_prefisso = QStringLiteral("1");
}

void FrmClienti::fillLists()
{
    auto* tipo = findChild<QComboBox*>(QStringLiteral("CmbTipoDocumento"));
    tipo->addItems({QStringLiteral("Carta di Identità"), QStringLiteral("Patente"), QStringLiteral("Passaporto"),
                    QStringLiteral("Permesso di soggiorno")});
}

void FrmClienti::displayStarts()
{
    const platform::db::RecordsetPtr rs = recordset();
    setStatusText(QStringLiteral("Banca ") + QString::number(rs->absolutePosition()) + QStringLiteral(" di ")
                  + QString::number(rs->recordCount()));
}

void FrmClienti::displayEnds()
{
    const platform::db::RecordsetPtr rs = recordset();
    if (rs && rs->absolutePosition() > 0)
        setWindowTitle(QStringLiteral("..:: Anagrafica Clienti ::..    ") + rs->text(QStringLiteral("Cognome"))
                       + QLatin1Char(' ') + rs->text(QStringLiteral("Nome")));
    AggiornaLista();
}

void FrmClienti::prepareNew()
{
    setWindowTitle(QStringLiteral("..:: -> Inserimento nuova anagrafica"));
    m_entryDocuments.clear();
    m_lista->clear();
    QString proposta = m_prefisso + QStringLiteral("-1");
    try {
        const platform::db::RecordsetPtr last = openLastCustomer(m_host);
        if (!last->isEmpty())
            proposta = m_prefisso + QLatin1Char('-')
                + QString::number(last->value(QStringLiteral("id")).toLongLong() + 1);
    } catch (const std::exception&) {
        // No highest id to read: the first code is proposed, and the save's
        // duplicate check still guards the code.
    }
    m_codCliente->setText(proposta);
    m_codFiscale->setFocus();
    m_codCliente->setEnabled(false); // the proposal cannot be changed
}

void FrmClienti::prepareModify()
{
    m_codCliente->setEnabled(false); // a customer's code is never edited
    m_codFiscale->setFocus();
}

void FrmClienti::toolbarSave()
{
    if (m_lista->topLevelItemCount() == 0) {
        const Button answer = platform::ui::MsgBox(
            QStringLiteral("Occorre inserire il documento di riconoscimento da allegare all'anagrafica.\r"
                           "Inserisco il documento=Si\rsalvo l'anagrafica senza documento=No"),
            Button::Yes | Button::No, Icon::Question, QStringLiteral("Documenti"), Button::Yes, this);
        if (answer == Button::Yes) {
            CmdNuovo_Click();
            return;
        }
    }
    Salva();
}

// A new customer's code is taken inside the save's transaction, where the
// unique index on CodCliente decides between workstations: the row is added
// without a code, then given the proposal or, when that is used meanwhile
// (another workstation, or the documents and winnings of a deleted customer),
// the next free number. A code another save holds, committed or not, refuses
// this one's, which then tries the next; this entry's documents follow it.
// Without that index (a company holding a code twice cannot have it) the code is
// still taken by one save at a time: SQLite's save holds the write lock from its
// start; on a server the save takes the company's code lock before its row goes
// in, so that what it reads afterwards includes every earlier save's code, and
// keeps it until its transaction has ended.
void FrmClienti::prepareUpdate(platform::db::Recordset& row, bool added)
{
    m_proposedCode.clear();
    if (!added)
        return;
    const platform::db::ConnectionPtr company = m_host.companyConnection();
    if (!company)
        throw platform::objectNotSet();
    if (company->engine() == platform::db::Engine::MySql)
        m_codeLock = std::make_unique<platform::db::ServerLock>(*company, QStringLiteral("CodCliente"), kCodeLockSeconds);
    m_proposedCode = row.text(QStringLiteral("CodCliente"));
    row.setValue(QStringLiteral("CodCliente"), QVariant());
}

bool FrmClienti::VerificaEliminabilita()
{
    const QString code = recordset() && recordset()->absolutePosition() > 0
                             ? recordset()->text(QStringLiteral("CodCliente"))
                             : QString();
    try {
        if (code.isEmpty() || !hasWinnings(m_host, code))
            return true;
    } catch (const std::exception& e) {
        platform::ui::showError(e, {}, this);
        return false;
    }
    platform::ui::MsgBox(QStringLiteral("Il cliente ha vincite registrate e non può essere eliminato."), Button::Ok,
                         Icon::Exclamation, QString(), {}, this);
    return false;
}

// A winning saved by another workstation after the check still keeps its winner.
void FrmClienti::deleteRelated()
{
    const QString code = recordset()->text(QStringLiteral("CodCliente"));
    if (!code.isEmpty() && hasWinnings(m_host, code))
        throw platform::Error(platform::Error::InvalidProcedureCall,
                              QStringLiteral("Il cliente ha vincite registrate e non può essere eliminato."));
}

// A fiscal code another customer already has is saved only when the operator
// says so (two records of one person split the register).
bool FrmClienti::checkBeforeSave()
{
    const bool added = frame::Val(EtiId()->text()) == 0;
    const QString codFiscale = m_codFiscale->text().trimmed();
    if (codFiscale.isEmpty())
        return true;
    platform::db::RecordsetPtr other;
    try {
        other = openOtherCustomerWithFiscalCode(m_host, codFiscale,
                                                added ? QVariant() : recordset()->value(QStringLiteral("id")));
    } catch (const std::exception& e) {
        platform::ui::showError(
            e, {.text = QStringLiteral("Errore durante il salvataggio!\r"), .title = QStringLiteral("errore Salvataggio")},
            this);
        return false;
    }
    if (other->isEmpty())
        return true;
    other->moveFirst();
    const QString who = (other->text(QStringLiteral("CodCliente")) + QLatin1Char(' ')
                         + other->text(QStringLiteral("Cognome")) + QLatin1Char(' ') + other->text(QStringLiteral("Nome")))
                            .simplified();
    return platform::ui::MsgBox(QStringLiteral("Esiste già un cliente con questo codice fiscale (%1). Salvare comunque?")
                                    .arg(who),
                                Button::Yes | Button::No, Icon::Question, QString(), Button::No, this)
        == Button::Yes;
}

// The proposal taken when the entry began may be used meanwhile (another
// workstation, or the documents and winnings of a deleted customer): the new
// customer then gets the next free number and this entry's documents follow it.
void FrmClienti::completeSave(platform::db::Recordset& row, bool added)
{
    const platform::db::ConnectionPtr company = m_host.companyConnection();
    if (!company)
        throw platform::objectNotSet();
    const QVariant id = row.value(QStringLiteral("id"));
    if (added) {
        const QString proposed = m_proposedCode;
        QString code = proposed.isEmpty() ? (m_prefisso + QLatin1Char('-') + id.toString()).left(20) : proposed;
        for (int refused = 0;; ++refused) {
            if (!codeInUse(*company, code, id, m_entryDocuments)) {
                row.setValue(QStringLiteral("CodCliente"), code);
                try {
                    row.update();
                    break;
                } catch (const platform::Error&) {
                    // Another save took it after the check; a refusal that is
                    // not about the code comes back at every number.
                    row.cancelUpdate();
                    if (refused >= kCodeAttempts)
                        throw;
                }
            }
            code = nextFreeCode(*company, id, code);
        }
        if (code != proposed)
            moveDocuments(*company, m_entryDocuments, code);
        m_entryDocuments.clear();
        return;
    }
    if (frame::isNull(row.value(QStringLiteral("CodCliente")))) {
        row.setValue(QStringLiteral("CodCliente"), (m_prefisso + QLatin1Char('-') + id.toString()).left(20));
        row.update();
    }
}

void FrmClienti::saveEnded() noexcept { m_codeLock.reset(); }

// A new customer saved under another code than the one shown when the save
// began is told which one it got.
void FrmClienti::afterSave()
{
    const QString proposed = std::exchange(m_proposedCode, QString());
    if (proposed.isEmpty() || !recordset())
        return;
    const QString given = recordset()->text(QStringLiteral("CodCliente"));
    if (given != proposed)
        platform::ui::MsgBox(QStringLiteral("Codice cliente assegnato: ") + given, Button::Ok, Icon::Information,
                             QString(), {}, this);
}

QString FrmClienti::nextFreeCode(platform::db::Connection& company, const QVariant& id, const QString& proposed) const
{
    const QString start = m_prefisso + QLatin1Char('-');
    qlonglong number = proposed.startsWith(start) ? proposed.mid(start.size()).toLongLong() + 1 : 0;
    number = qMax(number, id.toLongLong());
    while (codeInUse(company, start + QString::number(number), id, {}))
        ++number;
    return (start + QString::number(number)).left(20);
}

bool FrmClienti::eventFilter(QObject* watched, QEvent* event)
{
    // Del in the document list is the document's delete, never the customer's.
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
        auto* key = static_cast<QKeyEvent*>(event);
        auto* widget = qobject_cast<QWidget*>(watched);
        if (key->key() == Qt::Key_Delete && widget && (widget == m_lista || m_lista->isAncestorOf(widget))) {
            if (event->type() == QEvent::KeyRelease && !key->isAutoRepeat()) {
                auto* elimina = findChild<QPushButton*>(QStringLiteral("CmdElimina"));
                if (elimina && elimina->isEnabled())
                    CmdElimina_Click();
            }
            return true;
        }
    }
    if (event->type() == QEvent::FocusOut) {
        for (QLineEdit* box : std::as_const(m_dateFields)) {
            if (watched == box) {
                frame::FormattaData(box);
                break;
            }
        }
    }
    return frame::RecordForm::eventFilter(watched, event);
}

// ---------------------------------------------------------------- documents

void FrmClienti::AggiornaLista()
{
    m_lista->clear();
    try {
        const platform::db::RecordsetPtr rows = openCustomerDocuments(m_host, m_codCliente->text());
        int listed = 0;
        for (rows->moveFirst(); !rows->eof(); rows->moveNext()) {
            auto* item = new QTreeWidgetItem(m_lista);
            item->setText(0, rows->text(QStringLiteral("tipodocumento")) + QLatin1Char(' '));
            item->setText(1, platform::text::italianDateText(rows->value(QStringLiteral("Data"))));
            item->setText(2, rows->text(QStringLiteral("Descrizione")));
            item->setText(3, rows->text(QStringLiteral("id")));
            item->setText(4, rows->text(QStringLiteral("percorso")));
            item->setText(5, rows->text(QStringLiteral("NumProtocollo")));
            if (++listed > kListedDocuments)
                break;
        }
    } catch (const std::exception&) {
        // The list is a view of the stored documents: what was read stays, the
        // customer form works on without the rest.
    }
}

void FrmClienti::runDocumentForm(FrmDocumenti& form)
{
    if (documentFormRunner())
        documentFormRunner()(form);
    else
        form.exec();
}

void FrmClienti::CmdNuovo_Click()
{
    if (m_codCliente->text().isEmpty()) {
        platform::ui::MsgBox(QStringLiteral("Inserire il codice locale prima di procedere"), Button::Ok, Icon::None,
                             QString(), {}, this);
        return;
    }
    FrmDocumenti form(m_host, [this] { return m_codCliente->text(); }, this);
    runDocumentForm(form);
    // A document of a customer not saved yet: its code follows the customer's.
    if (form.savedId() > 0 && editing() && frame::Val(EtiId()->text()) == 0)
        m_entryDocuments.append(form.savedId());
    AggiornaLista();
}

void FrmClienti::CmdModifica_Click()
{
    QTreeWidgetItem* item = firstSelected(m_lista);
    if (!item)
        return;
    try {
        FrmDocumenti form(m_host, [this] { return m_codCliente->text(); }, this);
        form.LabId()->setText(item->text(3));
        form.LabCodLocale()->setText(m_codCliente->text());
        form.AggiornaDati();
        runDocumentForm(form);
        AggiornaLista();
    } catch (const std::exception& e) {
        platform::ui::showError(e, kDocumentErrorBox, this);
    }
}

void FrmClienti::CmdElimina_Click()
{
    QList<std::pair<QString, QString>> chosen; // id and text, in list order
    for (int i = 0; i < m_lista->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = m_lista->topLevelItem(i);
        if (item->isSelected())
            chosen.append({item->text(3), item->text(0)});
    }
    try {
        for (const auto& [id, text] : chosen) {
            if (platform::ui::MsgBox(QStringLiteral("Confermi la cancellazione del documento: ") + text,
                                     Button::Yes | Button::No, Icon::Information, QStringLiteral("Cancellazione"),
                                     Button::No, this)
                != Button::Yes)
                continue;
            const platform::db::RecordsetPtr row = openDocument(m_host, id.toLongLong());
            if (!row->isEmpty())
                row->deleteCurrent(); // the file stays in the document folder
            AggiornaLista();
        }
    } catch (const std::exception& e) {
        platform::ui::showError(e, kDocumentErrorBox, this);
    }
}

void FrmClienti::CmApri_Click()
{
    QTreeWidgetItem* item = firstSelected(m_lista);
    if (!item)
        return;
    try {
        const QString file = frame::documentFile(m_host.percorso(), item->text(4));
        if (!QFileInfo(file).isFile())
            throw platform::Error(platform::Error::FileNotFound,
                                  QStringLiteral("File inesistente: %1").arg(item->text(4)));
        platform::ui::OpenDocumentOrSay(file, this);
    } catch (const std::exception& e) {
        platform::ui::showError(e, kDocumentErrorBox, this);
    }
}

} // namespace torclienti
