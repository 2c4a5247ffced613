/*
 * Enters a new identity document for a customer, or edits a stored one. The constructor lays out
 * the widgets and wires each button and the scanner's signal to its handler. It also fills today's
 * date and the type list, and points the scanner at a temp file named after the chosen type.
 * Calling AggiornaDati with an id in LabId loads that stored row and locks the file controls;
 * otherwise the form enters a new document. CmdSalva_Click copies a new file into the document
 * folder, writes the row, keeps its id in m_savedId and accepts. When it throws, it cancels the
 * row edit, removes the copied file and leaves the dialog open.
 */
#include "modules/customers/FrmDocumenti.h"

#include "frame/CopiaDocumento.h"
#include "frame/LibraryValues.h"
#include "frame/ModDichiarazioniClasse.h"
#include "modules/customers/CustomerQueries.h"
#include "platform/clock/Clock.h"
#include "platform/errors/Error.h"
#include "platform/host/Applicazione.h"
#include "platform/paths/Paths.h"
#include "platform/scanner/TorScanner.h"
#include "platform/text/ItalianDate.h"
#include "platform/ui/ErrorBox.h"
#include "platform/ui/FormParts.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/WindowPlacement.h"

#include <QComboBox>
#include <QDate>
#include <QDateTime>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace torclienti {

namespace {

using platform::ui::Button;
using platform::ui::Icon;
using platform::ui::named;

// The document's date: Null for an empty field, else the day-first text as a date.
QVariant dateValue(const QString& text)
{
    // A blank field stores Null. Text that readItalianDate cannot read throws TypeMismatch, which
    // CmdSalva_Click catches before any file is copied or row opened.
    if (text.trimmed().isEmpty())
        return QVariant();
    const std::optional<QDate> day = platform::text::readItalianDate(text.trimmed());
    if (!day)
        throw platform::Error(platform::Error::TypeMismatch, QStringLiteral("Tipo non corrispondente"));
    return *day;
}

} // namespace

const QStringList& FrmDocumenti::documentTypes()
{
    // A function-local static, built once on first call. Its order is the combo's order, so index
    // 0, "Documenti identita", is the type the constructor selects by default.
    static const QStringList types{
        QStringLiteral("Documenti identita"), QStringLiteral("C.I. Fronte"),    QStringLiteral("C.I. Retro"),
        QStringLiteral("CodFisc Fronte"),     QStringLiteral("CodFisc Retro"),  QStringLiteral("Carta d'identità"),
        QStringLiteral("Codice Fiscale"),     QStringLiteral("Patente"),        QStringLiteral("Permesso di sogg.")};
    return types;
}

FrmDocumenti::FrmDocumenti(platform::host::Applicazione& host, std::function<QString()> codeSource, QWidget* parent)
    : QDialog(parent), m_host(host), m_codeSource(std::move(codeSource))
{
    setObjectName(QStringLiteral("FrmDocumenti"));
    setWindowTitle(QStringLiteral("..:: Inserimento documenti ::.."));
    setModal(true);

    auto* grid = new QGridLayout(this);
    m_tipo = named(new QComboBox(this), "CmbTipoDocumento");
    m_data = named(new QLineEdit(this), "txtData");
    m_documento = named(new QLineEdit(this), "txtDocumento");
    m_cerca = named(new QPushButton(QStringLiteral("... Cerca ..."), this), "Command1");
    auto* apri = named(new QPushButton(QStringLiteral("&Anteprima documento"), this), "CmApri");
    m_scanner = named(new platform::scanner::TorScanner(this), "TorScanner1");
    m_descrizione = named(new QLineEdit(this), "txtDescrizione");
    m_protocollo = named(new QLineEdit(this), "txtProtocollo");
    auto* salva = named(new QPushButton(QStringLiteral("&Salva documento"), this), "CmdSalva");
    auto* chiudi = named(new QPushButton(QStringLiteral("&Chiudi"), this), "CmdChiudi");
    m_labId = named(new QLabel(QStringLiteral("0"), this), "LabId");
    m_labCodLocale = named(new QLabel(this), "LabCodLocale");
    // With auto-default off, pressing Enter in a field does not fall through to one of these
    // buttons.
    for (QPushButton* button : {m_cerca, apri, salva, chiudi})
        button->setAutoDefault(false);
    m_data->setMaximumWidth(120);
    m_documento->setMinimumWidth(380);

    grid->addWidget(new QLabel(QStringLiteral("Tipo Documento"), this), 0, 0);
    grid->addWidget(m_tipo, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Data documento"), this), 0, 2, Qt::AlignRight);
    grid->addWidget(m_data, 0, 3);
    grid->addWidget(new QLabel(QStringLiteral("Documento"), this), 1, 0);
    grid->addWidget(m_documento, 1, 1, 1, 3);
    grid->addWidget(m_cerca, 1, 4);
    grid->addWidget(m_scanner, 2, 1, 1, 2);
    grid->addWidget(apri, 2, 3, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Descrizione"), this), 3, 0);
    grid->addWidget(m_descrizione, 3, 1, 1, 4);
    grid->addWidget(new QLabel(QStringLiteral("Protocollo"), this), 4, 0);
    grid->addWidget(m_protocollo, 4, 1, 1, 2);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_labId);
    bottom->addWidget(m_labCodLocale);
    bottom->addStretch();
    bottom->addWidget(salva);
    bottom->addWidget(chiudi);
    grid->addLayout(bottom, 5, 0, 1, 5);

    // A failure while naming the scanner's output is shown as a description-only message instead
    // of leaving the slot.
    connect(m_tipo, &QComboBox::activated, this, [this] {
        try {
            CmbTipoDocumento_Click();
        } catch (const std::exception& e) {
            platform::ui::showError(e, {.wording = platform::ui::ErrorWording::DescriptionOnly}, this);
        }
    });
    connect(m_scanner, &platform::scanner::TorScanner::ScansioneEseguita, this,
            [this] { TorScanner1_ScansioneEseguita(); });
    connect(m_cerca, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(apri, &QPushButton::clicked, this, [this] { CmApri_Click(); });
    connect(salva, &QPushButton::clicked, this, [this] { CmdSalva_Click(); });
    connect(chiudi, &QPushButton::clicked, this, &QDialog::reject);
    // The filter lets eventFilter reformat the date text each time the date field loses focus.
    m_data->installEventFilter(this);

    // Load.
    platform::ui::centreOnScreen(this);
    // The date starts as today in day-first text, the form dateValue reads back at save.
    m_data->setText(platform::text::italianDateText(platform::clock::today()));
    m_tipo->addItems(documentTypes());
    m_tipo->setCurrentIndex(0);
    try {
        CmbTipoDocumento_Click(); // the default type already names the scanner's output
    } catch (const std::exception&) {
        // The form opens all the same: choosing a type names the scanner's
        // output again, and a scan without one is refused by the scanner.
    }
}

bool FrmDocumenti::eventFilter(QObject* watched, QEvent* event)
{
    // FormattaData rewrites the typed date on focus-out. The event still goes on to QDialog, so
    // normal focus handling is not swallowed.
    if (watched == m_data && event->type() == QEvent::FocusOut)
        frame::FormattaData(m_data);
    return QDialog::eventFilter(watched, event);
}

void FrmDocumenti::CmbTipoDocumento_Click()
{
    // For example, type "Patente" gives the temp folder under the host path joined with "Patente".
    // That name has no extension; TorScanner1_ScansioneEseguita adds ".pdf" afterwards.
    const QString temp = platform::paths::resolve(m_host.percorso(), QStringLiteral("temp"));
    m_scanner->setPercorsoFile(platform::paths::join(temp, m_tipo->currentText()));
}

void FrmDocumenti::TorScanner1_ScansioneEseguita()
{
    // The scanner's output path is kept without an extension, so ".pdf" is appended to name the
    // scanned file.
    m_documento->setText(m_scanner->PercorsoFile() + QStringLiteral(".pdf"));
}

void FrmDocumenti::Command1_Click()
{
    platform::ui::FileDialogRequest request;
    request.title = QStringLiteral("Apri");
    request.filter = QStringLiteral("Tutti i file (*)");
    const QString chosen = platform::ui::FileDialog(request, this);
    // A cancelled dialog returns empty text, which keeps the current document.
    if (!chosen.isEmpty())
        m_documento->setText(chosen);
}

void FrmDocumenti::CmApri_Click()
{
    const QString text = m_documento->text().trimmed();
    // A blank document field opens nothing and shows no message.
    if (text.isEmpty())
        return;
    try {
        // A stored document lies in the document folder; a new one wherever it was chosen.
        const QString file = frame::Val(m_labId->text()) > 0 ? frame::documentFile(m_host.percorso(), text)
                                                              : platform::paths::toNative(text);
        // A path that is not an existing file becomes a FileNotFound error, shown below with an
        // exclamation icon.
        if (!QFileInfo(file).isFile())
            throw platform::Error(platform::Error::FileNotFound, QStringLiteral("File inesistente: %1").arg(text));
        platform::ui::OpenDocumentOrSay(file, this);
    } catch (const std::exception& e) {
        platform::ui::showError(
            e, {.icon = Icon::Exclamation, .wording = platform::ui::ErrorWording::DescriptionOnly}, this);
    }
}

void FrmDocumenti::AggiornaDati()
{
    // Val gives 0 for an empty or non-numeric LabId, so a new document loads nothing and keeps its
    // file controls.
    const double id = frame::Val(m_labId->text());
    if (id <= 0)
        return;
    // The file controls are locked before the read, so they stay disabled even if the read below
    // fails: a stored document's file is never replaced.
    m_documento->setEnabled(false);
    m_cerca->setEnabled(false);
    m_scanner->setScanButtonEnabled(false);
    m_scanner->setScanEnabled(false);
    m_scanner->setSaveEnabled(false);
    try {
        const platform::db::RecordsetPtr row = openDocument(m_host, static_cast<qlonglong>(id));
        const QString code = row->text(QStringLiteral("CodCliente"));
        // From here on, the code source returns the stored row's code instead of the opener's.
        m_codeSource = [code] { return code; };
        const QVariant tipo = row->value(QStringLiteral("tipodocumento"));
        // A Null type raises error 94 before any field is filled, so the form keeps its defaults
        // and shows the message.
        if (frame::isNull(tipo))
            throw platform::Error(94, QStringLiteral("Utilizzo non valido di Null"));
        int index = m_tipo->findText(tipo.toString());
        if (index < 0) { // a type the list does not offer: shown and kept as stored
            m_tipo->addItem(tipo.toString());
            index = m_tipo->count() - 1;
        }
        m_tipo->setCurrentIndex(index);
        m_data->setText(platform::text::italianDateText(row->value(QStringLiteral("Data"))));
        m_descrizione->setText(row->text(QStringLiteral("Descrizione")));
        m_documento->setText(row->text(QStringLiteral("percorso")));
        m_protocollo->setText(row->text(QStringLiteral("NumProtocollo")));
    } catch (const std::exception& e) {
        platform::ui::showError(e, {.wording = platform::ui::ErrorWording::DescriptionOnly}, this);
    }
}

void FrmDocumenti::CmdSalva_Click()
{
    // No selected type refuses the save and leaves the dialog open.
    if (m_tipo->currentIndex() < 0) {
        platform::ui::MsgBox(QStringLiteral("Selezionare un tipo di documento"), Button::Ok, Icon::None, QString(), {},
                             this);
        return;
    }
    const double id = frame::Val(m_labId->text());
    // A LabId of 0 or less means a new row. Only a new document needs a file, since a stored one
    // keeps its path.
    const bool added = id <= 0;
    if (added && m_documento->text().trimmed().isEmpty()) {
        platform::ui::MsgBox(QStringLiteral("Bisogna selezionare un documento da allegare!"), Button::Ok,
                             Icon::Exclamation, QStringLiteral("Attenzione!"), {}, this);
        return;
    }
    QString copied; // the file this save copied, removed again when no row is written
    platform::db::RecordsetPtr row;
    try {
        platform::host::Applicazione& h = m_host;
        // The date is read first, so a bad date fails before anything is copied or written.
        const QVariant day = dateValue(m_data->text());
        if (added) {
            // With no code source, the new document takes an empty customer code.
            const QString code = m_codeSource ? m_codeSource() : QString();
            // CopiaDocumento returns the name stored in percorso. documentFile resolves it to the
            // copy's full path, which a failed save below deletes.
            const QString stored = frame::CopiaDocumento(h.percorso(), code, m_documento->text());
            copied = frame::documentFile(h.percorso(), stored);
            row = openNewDocument(h);
            row->addNew();
            row->setValue(QStringLiteral("CodCliente"), code);
            row->setValue(QStringLiteral("percorso"), stored);
        } else {
            row = openDocument(h, static_cast<qlonglong>(id));
        }
        row->setValue(QStringLiteral("idoperatore"), h.user());
        row->setValue(QStringLiteral("iddata"), platform::clock::now());
        // The type is cut to 20 characters. "Permesso di sogg." is 17 and fits, while a longer
        // type kept from a stored row is shortened on save.
        row->setValue(QStringLiteral("tipodocumento"), m_tipo->currentText().left(20));
        row->setValue(QStringLiteral("Data"), day);
        row->setValue(QStringLiteral("NumProtocollo"), m_protocollo->text());
        // An empty description leaves the column untouched, so clearing the field on a stored row
        // keeps its earlier text.
        if (!m_descrizione->text().isEmpty())
            row->setValue(QStringLiteral("Descrizione"), m_descrizione->text());
        row->update();
        // The id is read back after update, so a new row reports the id it was stored under.
        m_savedId = row->value(QStringLiteral("id")).toLongLong();
    } catch (const std::exception& e) {
        // The edit is cancelled only while the row is still being edited, that is, when the
        // failure came before update finished.
        if (row && row->editing())
            row->cancelUpdate();
        if (!copied.isEmpty())
            QFile::remove(copied);
        platform::ui::showError(
            e, {.text = QStringLiteral("Errore durante il salvataggio!\r"), .title = QStringLiteral("errore Salvataggio")},
            this);
        return;
    }
    // The dialog accepts only after the row was written, so the opener can read savedId.
    accept();
}

} // namespace torclienti
