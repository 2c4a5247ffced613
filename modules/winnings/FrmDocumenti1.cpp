/*
 * Adds a new attachment to the winning form's list. The file path is typed, picked in the file
 * dialog, or produced by the scanner. The scanner's output path follows the type: it is reset each
 * time the type field loses focus or impostaTipo presets it, and a finished scan puts that path
 * plus ".pdf" into the document field. Saving copies the file through frame::CopiaDocumento under
 * the customer code given at construction, then appends a list item with today's date and id 0. No
 * database row is written here.
 */
#include "modules/winnings/FrmDocumenti1.h"

#include "frame/CopiaDocumento.h"
#include "frame/LibraryValues.h"
#include "modules/winnings/ListaAllegati.h"
#include "platform/errors/Error.h"
#include "platform/host/Applicazione.h"
#include "platform/paths/Paths.h"
#include "platform/scanner/TorScanner.h"
#include "platform/ui/ErrorBox.h"
#include "platform/ui/FormParts.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/WindowPlacement.h"

#include <QDate>
#include <QEvent>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

namespace torvincite {

using platform::ui::named;

namespace {

// Runs a field's reaction when the focus leaves it.
class LostFocus : public QObject {
public:
    // The filter is a child of the field, so it is destroyed with the field and needs no owner
    // elsewhere.
    LostFocus(QWidget* field, std::function<void()> reaction) : QObject(field), m_reaction(std::move(reaction))
    {
        field->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::FocusOut)
            m_reaction();
        // Returning false lets the focus-out still reach the field itself.
        return false;
    }

private:
    std::function<void()> m_reaction;
};

} // namespace

FrmDocumenti1::FrmDocumenti1(platform::host::Applicazione& host, const frame::LibraryValues& values,
                             const QString& codCliente, QTreeWidget* Lista, QWidget* parent)
    : QDialog(parent), m_host(host), m_values(values), m_codCliente(codCliente), m_lista(Lista)
{
    setObjectName(QStringLiteral("FrmDocumenti1"));
    setWindowTitle(QStringLiteral("..:: Inserisci documento ::.."));
    txtTipo = named(new QLineEdit, "txtTipo");
    txtDocumento = named(new QLineEdit, "txtDocumento");
    Command1 = named(new QPushButton(QStringLiteral("... Cerca ...")), "Command1");
    CmApri = named(new QPushButton(QStringLiteral("&Anteprima documento")), "CmApri");
    CmdSalva = named(new QPushButton(QStringLiteral("&Salva documento")), "CmdSalva");
    CmdChiudi = named(new QPushButton(QStringLiteral("&Chiudi")), "CmdChiudi");
    TorScanner1 = named(new platform::scanner::TorScanner, "TorScanner1");

    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Tipo Documento")), 0, 0);
    grid->addWidget(txtTipo, 0, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Documento")), 1, 0);
    grid->addWidget(txtDocumento, 1, 1);
    grid->addWidget(Command1, 1, 2);
    grid->addWidget(TorScanner1, 2, 1, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(CmApri);
    buttons->addStretch();
    buttons->addWidget(CmdSalva);
    buttons->addWidget(CmdChiudi);
    grid->addLayout(buttons, 3, 0, 1, 3);
    txtDocumento->setMinimumWidth(platform::ui::twips(5000));

    // The object is kept alive by its parent txtTipo, so the pointer is not stored.
    new LostFocus(txtTipo, [this] { txtTipo_LostFocus(); });
    connect(TorScanner1, &platform::scanner::TorScanner::ScansioneEseguita, this,
            &FrmDocumenti1::TorScanner1_ScansioneEseguita);
    connect(Command1, &QPushButton::clicked, this, &FrmDocumenti1::Command1_Click);
    connect(CmApri, &QPushButton::clicked, this, &FrmDocumenti1::CmApri_Click);
    connect(CmdSalva, &QPushButton::clicked, this, &FrmDocumenti1::CmdSalva_Click);
    connect(CmdChiudi, &QPushButton::clicked, this, &QDialog::reject);
    platform::ui::centreOnScreen(this);
}

QString FrmDocumenti1::percorsoScansione(const QString& percorso, const QString& tipo)
{
    // An empty type still names a file inside temp ("temp/.pdf"), as the
    // original's "temp\" & type does.
    return platform::paths::withTrailingSeparator(platform::paths::resolve(percorso, QStringLiteral("temp")))
        + frame::documentFolderName(tipo);
}

void FrmDocumenti1::impostaTipo(const QString& tipo)
{
    txtTipo->setText(tipo);
    // setText sends no focus event, so the lost-focus reaction is called directly; a scan made
    // before the field is ever left still goes to the path of the preset type.
    txtTipo_LostFocus();
}

void FrmDocumenti1::txtTipo_LostFocus()
{
    TorScanner1->setPercorsoFile(percorsoScansione(m_host.percorso(), txtTipo->text()));
}

void FrmDocumenti1::TorScanner1_ScansioneEseguita()
{
    // The scanner's path has no extension, and the scan is taken as the PDF beside it.
    txtDocumento->setText(TorScanner1->PercorsoFile() + QStringLiteral(".pdf"));
}

void FrmDocumenti1::Command1_Click()
{
    const QString chosen = platform::ui::FileDialog({QString(), QString(), QString(), false}, this);
    if (!chosen.isEmpty())
        txtDocumento->setText(QDir::toNativeSeparators(chosen));
}

void FrmDocumenti1::CmApri_Click()
{
    if (!txtDocumento->text().isEmpty())
        platform::ui::OpenDocumentOrSay(txtDocumento->text(), this);
}

void FrmDocumenti1::CmdSalva_Click()
{
    if (txtDocumento->text().isEmpty()) {
        platform::ui::MsgBox(QStringLiteral("Bisogna selezionare un documento da allegare!"), platform::ui::Button::Ok,
                             platform::ui::Icon::Exclamation, QStringLiteral("Attenzione!"), {}, this);
        return;
    }
    try {
        // The copy comes first: if it throws, no item is added and the dialog stays open. The item
        // keeps the name the copy returned, not the source path.
        const QString stored = frame::CopiaDocumento(m_host.percorso(), m_codCliente, txtDocumento->text());
        // Id 0 marks the item as not stored; the winning form's save writes the items that carry
        // it, and its rememberCopies tracks their copies.
        addAttachment(m_lista, txtTipo->text(), QDate::currentDate(), 0, stored);
    } catch (const platform::Error& error) {
        platform::ui::showError(
            error, {.title = m_values.titolo, .wording = platform::ui::ErrorWording::DescriptionOnly}, this);
        return;
    }
    accept();
}

} // namespace torvincite
