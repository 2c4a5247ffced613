/*
 * The concessionaire registry on the generic record form. A description sets the table, captions
 * and error and close behaviour, buildPage lays out one tab of labelled boxes, and the overridden
 * hooks add this registry's rules. Rows flagged "sistema" may be modified only after a Yes and are
 * never deleted. A new row whose code matches another held row, ignoring case and outer spaces, is
 * not saved. Deleting a row also deletes its company links. Clearing, mandatory checks, enabling
 * and side-bar links go to the frame::concessionari helpers.
 */
#include "modules/concessionaires/FrmAnagConcessionari.h"

#include "frame/LibraryValues.h"
#include "frame/ModDichiarazioniClasse.h"
#include "frame/ModuloEstensioni.h"
#include "modules/concessionaires/ConcessionaireQueries.h"
#include "platform/errors/Error.h"
#include "platform/host/Applicazione.h"
#include "platform/text/DbValues.h"
#include "platform/ui/FormParts.h"
#include "platform/ui/MessageService.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include <optional>

namespace torconcessionari {

namespace {

using platform::ui::Button;
using platform::ui::Icon;
using platform::ui::named;

frame::RecordFormDescription concessionairesForm()
{
    frame::RecordFormDescription d;
    d.table = QStringLiteral("AnagraficaConcessionari");
    d.caption = QStringLiteral("..:: Anagrafica Concessionari ::..");
    d.helpText = frame::registryHelpText(QStringLiteral("Anagrafica Concessionari"));
    d.searchCaption = QStringLiteral("Anagrafica Concessionari");
    d.searchWindowsState = 1;
    d.searchErrorText = QStringLiteral("Si è verificato un errore nella funzione AttivaRicerca.");
    d.decimalPoint = true;
    // A row that cannot be shown is one box, not one for each control.
    d.displayGoesOnAfterError = false;
    d.displayNeedsRows = true; // a new company's empty registry opens empty, without a box
    d.closeWhileEditing = frame::RecordFormDescription::CloseWhileEditing::Ask;
    d.closeTitle = QStringLiteral("Modifica in corso");
    d.closeText = QStringLiteral("Attenzione! Modifica in corso non salvata. Annullo la modifica?");
    return d;
}

// One box; a non-null tag becomes its "Tag" property.
struct Field {
    const char* name;
    const char* label;
    const char* tag;
};

// Order sets the layout, and entry 0 must be the code box, since buildPage keeps index 0 as
// txtCodiceConcessionario.
const Field kFields[] = {
    {"txtCodiceConcessionario", "Codice Concessionario", "obbligatorio"},
    {"txtDescrizione", "Descrizione", "required"},
    {"txtTelefono", "Telefono", nullptr},
    {"txtFax", "Fax", nullptr},
    {"txtMail", "Indirizzo e-mail", nullptr},
    {"txtIndirizzo", "Indirizzo", "required"},
    {"txtNcivico", "Numero civivo", "required"},
    {"txtCap", "Cap", "required"},
    {"txtLocalita", "Città", "required"},
    {"txtProvincia", "Provincia", "required"},
    {"txtCodFiscale", "Codice Fiscale", "required"},
    {"txtPiva", "Partita IVA", "required"},
    {"txtCIG", "CIG", "obbligatorio"},
};

} // namespace

FrmAnagConcessionari::FrmAnagConcessionari(platform::host::Applicazione& host)
    : RecordForm(concessionairesForm()), m_host(host)
{
    setObjectName(QStringLiteral("FrmAnagConcessionari"));
    // Runs before load, so the boxes and LabAzienda exist when the first row is shown.
    buildPage();
    // Wide enough for the whole toolbar.
    resize(1000, 500);
    load();
}

void FrmAnagConcessionari::buildPage()
{
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    LabAzienda = named(new QLabel(QStringLiteral("Concessionario"), page), "LabAzienda");
    QFont heading = LabAzienda->font();
    heading.setBold(true);
    LabAzienda->setFont(heading);
    grid->addWidget(LabAzienda, 0, 0, 1, 4);
    int index = 0;
    for (const Field& field : kFields) {
        auto* box = named(new QLineEdit(page), field.name);
        if (field.tag)
            box->setProperty("Tag", QString::fromLatin1(field.tag));
        // Two columns of label and box.
        const int row = 1 + index / 2;
        const int column = 2 * (index % 2);
        grid->addWidget(new QLabel(QString::fromUtf8(field.label), page), row, column);
        grid->addWidget(box, row, column + 1);
        if (index == 0)
            txtCodiceConcessionario = box;
        if (box->objectName() == QLatin1String("txtCIG"))
            box->setToolTip(QStringLiteral("Esempio di inserimento: \"1234567890\""));
        ++index;
    }
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    // After the 13 fields index is 13, so row 2 + 6 = 8, the first below the last field row 7,
    // takes the spare height.
    grid->setRowStretch(2 + index / 2, 1);
    Tab1()->addTab(page, QStringLiteral("Anagrafica Concessionari"));

    CmdChiudi = named(new QPushButton(QStringLiteral("Chiudi"), this), "CmdChiudi");
    addBottomButton(CmdChiudi);
}

void FrmAnagConcessionari::prepareLoad()
{
    setWindowTitle(description().caption + QStringLiteral("   Ver. %1.%2.%3")
                                               .arg(BRX_VERSION_MAJOR)
                                               .arg(BRX_VERSION_MINOR)
                                               .arg(BRX_VERSION_PATCH));
}

void FrmAnagConcessionari::displayEnds()
{
    // The heading shows the current row's code.
    LabAzienda->setText(recordset()->text(QStringLiteral("CodiceConcessionario")));
}

void FrmAnagConcessionari::prepareNew()
{
    txtCodiceConcessionario->setFocus();
}

bool FrmAnagConcessionari::showsARow() const
{
    const platform::db::RecordsetPtr rows = recordset();
    // A row counts as shown only when the cursor is on a record, not before the first or past the
    // last.
    return rows && !rows->isEmpty() && !rows->bof() && !rows->eof();
}

bool FrmAnagConcessionari::isSystemRow() const
{
    return platform::text::readYesNo(recordset()->value(QStringLiteral("sistema")));
}

bool FrmAnagConcessionari::mayModify()
{
    if (!showsARow())
        return false;
    // Non-system rows pass without a box; system rows need Yes, and No is the default button.
    return !isSystemRow()
           || platform::ui::MsgBox(QStringLiteral("Attenzione! vuoi modificare un dato contrassegnato come di sistema?"),
                                   Button::Yes | Button::No, Icon::Critical, QString(), Button::No, this)
                  == Button::Yes;
}

void FrmAnagConcessionari::prepareModify()
{
    txtCodiceConcessionario->setFocus();
}

bool FrmAnagConcessionari::VerificaEliminabilita()
{
    if (!showsARow())
        return false;
    if (isSystemRow()) {
        platform::ui::MsgBox(QStringLiteral("Attenzione! non puoi eliminare un dato contrassegnato come di sistema?"),
                             Button::Ok, Icon::Critical, QString(), {}, this);
        return false;
    }
    return true;
}

bool FrmAnagConcessionari::VerificaDuplicato(const QLineEdit* Controllo, const QString& CampoRisposta,
                                             const QLabel* id)
{
    const platform::db::RecordsetPtr rows = recordset();
    // A positive id is a saved row, which is not checked.
    if (frame::Val(id->text()) > 0 || !rows || rows->isEmpty())
        return false;
    // The column name is the box name without its three-letter prefix: txtCodiceConcessionario
    // gives CodiceConcessionario.
    const QString column = Controllo->objectName().mid(3);
    // Saved trimmed, so compared trimmed.
    const QString value = Controllo->text().trimmed();

    const bool atStart = rows->bof();
    const bool atEnd = rows->eof();
    // A bookmark exists only on a record, so BOF and EOF are remembered as flags.
    const int mark = atStart || atEnd ? -1 : rows->bookmark();
    std::optional<QString> other;
    // Stops at the first match, whose answer column is kept.
    for (rows->moveFirst(); !rows->eof() && !other; rows->moveNext()) {
        if (rows->text(column).trimmed().compare(value, Qt::CaseInsensitive) == 0)
            other = rows->text(CampoRisposta);
    }
    // Restores the position: the bookmark, or before the first row, or past the last.
    if (mark >= 0) {
        rows->setBookmark(mark);
    } else if (atStart) {
        rows->moveFirst();
        rows->movePrevious();
    } else {
        rows->moveLast();
        rows->moveNext();
    }
    if (!other)
        return false;
    platform::ui::MsgBox(QStringLiteral("Attenzione campo duplicato.\rLo stesso valore è presente su -> ") + *other,
                         Button::Ok, Icon::Exclamation, QStringLiteral("Avvertimento"), {}, this);
    return true;
}

bool FrmAnagConcessionari::checkBeforeSave()
{
    // The clash message quotes the other row's Descrizione, and EtiId gives the id.
    if (VerificaDuplicato(txtCodiceConcessionario, QStringLiteral("Descrizione"), EtiId())) {
        txtCodiceConcessionario->setFocus();
        return false;
    }
    return true;
}

void FrmAnagConcessionari::afterSave()
{
    platform::ui::MsgBox(QStringLiteral("Salvataggio Effettuato"), Button::Ok, Icon::None, QString(), {}, this);
}

void FrmAnagConcessionari::cancelAccepted()
{
    clearFields();
}

// In the delete's transaction: a row that cannot be deleted keeps its links.
void FrmAnagConcessionari::deleteRelated()
{
    // Uses the code as the box holds it.
    deleteCompanyLinks(m_host, txtCodiceConcessionario->text());
}

void FrmAnagConcessionari::clearFields() { frame::concessionari::PulisciCampi(this); }
int FrmAnagConcessionari::checkMandatory() { return frame::concessionari::VerificaCampiObbligatori(this); }
void FrmAnagConcessionari::enableControls() { frame::concessionari::AbilitaControlli(BarraBase(), this); }
void FrmAnagConcessionari::fillSideBar() { frame::concessionari::CaricaBarraLink(MenuBar(), description().helpText); }
void FrmAnagConcessionari::openLink(const QString& key) { frame::concessionari::CaricaEstensioniLink(key, EtiId()); }

} // namespace torconcessionari
