/*
 * Lets the operator edit the type and date of one attachment in the winning form's list. The
 * constructor builds the fields with the path and the file search locked, and it keeps the list
 * item it is given. AggiornaDati must run before the dialog is shown: it fills the fields from the
 * stored row when the hidden LabId holds an id above 0, and from the item's own columns otherwise.
 * Saving updates that row at once, with the time and the operator, and also rewrites the item's
 * type and date so the list shows the change. Closing rejects and writes nothing.
 */
#include "modules/winnings/FrmDocumenti.h"

#include "frame/CopiaDocumento.h"
#include "frame/LibraryValues.h"
#include "modules/winnings/ListaAllegati.h"
#include "modules/winnings/VincitaQueries.h"
#include "platform/errors/Error.h"
#include "platform/host/Applicazione.h"
#include "platform/text/ItalianDate.h"
#include "platform/ui/ErrorBox.h"
#include "platform/ui/FormParts.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/WindowPlacement.h"

#include <QComboBox>
#include <QDate>
#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidgetItem>

namespace torvincite {

using platform::ui::Button;
using platform::ui::ErrorWording;
using platform::ui::Icon;
using platform::ui::named;

FrmDocumenti::FrmDocumenti(platform::host::Applicazione& host, const frame::LibraryValues& values,
                           QTreeWidgetItem* allegato, QWidget* parent)
    : QDialog(parent), m_host(host), m_values(values), m_allegato(allegato)
{
    setObjectName(QStringLiteral("FrmDocumenti"));
    setWindowTitle(QStringLiteral("..:: Inserimento documenti ::.."));
    CmbTipoDocumento = named(new QComboBox, "CmbTipoDocumento");
    // Editable, so a type outside this list can be typed and saved as written.
    CmbTipoDocumento->setEditable(true);
    CmbTipoDocumento->addItems({QStringLiteral("Documenti identita"), QStringLiteral("C.I. Fronte"),
                                QStringLiteral("C.I. Retro"), QStringLiteral("CodFisc Fronte"),
                                QStringLiteral("CodFisc Retro"), QStringLiteral("Carta d'identità"),
                                QStringLiteral("Codice Fiscale"), QStringLiteral("Patente"),
                                QStringLiteral("Permesso di sogg.")});
    // Index -1 leaves the box blank, so no type looks chosen before AggiornaDati sets the real
    // one.
    CmbTipoDocumento->setCurrentIndex(-1);
    // Today's date is only a default: AggiornaDati replaces it with the row's or the item's date.
    txtData = named(new QLineEdit(platform::text::italianDateText(QDate::currentDate())), "txtData");
    txtDocumento = named(new QLineEdit, "txtDocumento");
    Command1 = named(new QPushButton(QStringLiteral("... Cerca ...")), "Command1");
    CmApri = named(new QPushButton(QStringLiteral("&Anteprima documento")), "CmApri");
    CmdSalva = named(new QPushButton(QStringLiteral("&Salva documento")), "CmdSalva");
    CmdChiudi = named(new QPushButton(QStringLiteral("&Chiudi")), "CmdChiudi");
    // The hidden id decides where AggiornaDati and CmdSalva_Click read and write: above 0 means a
    // stored row; "0", or text that toInt cannot read, means the list item only.
    LabId = named(new QLabel(allegato ? allegato->text(Id) : QStringLiteral("0")), "LabId");
    LabId->hide();
    txtDocumento->setEnabled(false);
    // The search button is also never connected, so the stored file cannot be swapped from here.
    Command1->setEnabled(false);

    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Tipo Documento")), 0, 0);
    grid->addWidget(CmbTipoDocumento, 0, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Data documento")), 1, 0);
    grid->addWidget(txtData, 1, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Documento")), 2, 0);
    grid->addWidget(txtDocumento, 2, 1);
    grid->addWidget(Command1, 2, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(CmApri);
    buttons->addStretch();
    buttons->addWidget(CmdSalva);
    buttons->addWidget(CmdChiudi);
    grid->addLayout(buttons, 3, 0, 1, 3);
    grid->addWidget(LabId, 4, 0);
    txtDocumento->setMinimumWidth(platform::ui::twips(5000));

    connect(CmApri, &QPushButton::clicked, this, &FrmDocumenti::CmApri_Click);
    connect(CmdSalva, &QPushButton::clicked, this, &FrmDocumenti::CmdSalva_Click);
    connect(CmdChiudi, &QPushButton::clicked, this, &QDialog::reject);
    platform::ui::centreOnScreen(this);
}

void FrmDocumenti::AggiornaDati()
{
    // toInt returns 0 for unreadable text, which falls through to the item branch.
    const int id = LabId->text().toInt();
    if (id > 0) {
        const platform::db::RecordsetPtr riga = VincitaQueries::attachment(m_host, id);
        // A row deleted since the list was loaded raises 3021; the caller shows it, and this
        // dialog is never opened.
        if (riga->eof())
            throw platform::Error(3021, QStringLiteral("Il documento non è più presente."));
        CmbTipoDocumento->setCurrentText(riga->text(QStringLiteral("tipodocumento")));
        txtData->setText(platform::text::italianDateText(riga->value(QStringLiteral("Data"))));
        txtDocumento->setText(riga->text(QStringLiteral("Percorso")));
    } else if (m_allegato) {
        CmbTipoDocumento->setCurrentText(m_allegato->text(TipoDocumento));
        // The item holds the date as Italian text already, so it is copied without parsing.
        txtData->setText(m_allegato->text(Data));
        txtDocumento->setText(m_allegato->text(Documento));
    }
}

void FrmDocumenti::CmApri_Click()
{
    if (txtDocumento->text().isEmpty())
        return;
    try {
        // The stored name is resolved against the host's path before opening, because the list
        // keeps the name of the copy, not a full path.
        platform::ui::OpenDocumentOrSay(frame::documentFile(m_host.percorso(), txtDocumento->text()), this);
    } catch (const platform::Error& error) {
        platform::ui::showError(error,
                                {.title = m_values.titolo, .icon = Icon::None,
                                 .wording = ErrorWording::DescriptionOnly},
                                this);
    }
}

void FrmDocumenti::CmdSalva_Click()
{
    // Unreadable date text gives nullopt, which is stored as a null Data and shown as an empty
    // date in the list.
    const std::optional<QDate> giorno = platform::text::readItalianDate(txtData->text());
    const QString tipo = CmbTipoDocumento->currentText();
    try {
        const int id = LabId->text().toInt();
        if (id > 0) {
            const platform::db::RecordsetPtr riga = VincitaQueries::attachment(m_host, id);
            if (riga->eof())
                throw platform::Error(3021, QStringLiteral("Il documento non è più presente."));
            riga->setValue(QStringLiteral("tipodocumento"), tipo);
            riga->setValue(QStringLiteral("Data"), giorno ? QVariant(*giorno) : QVariant());
            // The row also records when and by whom it was last edited.
            riga->setValue(QStringLiteral("iddata"), QDateTime::currentDateTime());
            riga->setValue(QStringLiteral("idoperatore"), m_host.user());
            riga->update();
        }
        // The item is updated for a stored row too, so the list matches what was just written
        // without a reload.
        if (m_allegato) {
            m_allegato->setText(TipoDocumento, tipo);
            m_allegato->setText(Data, giorno ? platform::text::italianDateText(*giorno) : QString());
        }
    } catch (const platform::Error& error) {
        platform::ui::showError(
            error, {.title = QStringLiteral("Errore"), .wording = ErrorWording::NumberBlankDescription}, this);
        // On a failure the dialog stays open with the typed values, and nothing is accepted.
        return;
    }
    accept();
}

} // namespace torvincite
