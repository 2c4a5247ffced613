/*
 * Builds a modal dialog of seven utility frames laid out in a two-column grid above a progress
 * bar, fills its drop-down lists from the current company's connection, and runs each utility's
 * handler against that connection. The repair handlers go through runUtility, which first asks
 * company() for the connection and turns a thrown platform::Error into a single error box and a
 * reset bar. Long utilities report through showProgress, which redraws the bar while keeping
 * clicks out. The fourth utility instead renames the company's database after a chain of checks,
 * and on success calls the caricaDati callback and closes the dialog with accept.
 */
#include "console/src/FrmUtilityDatabase.h"

#include "console/src/CompanyRename.h"
#include "console/src/DatabaseUtilities.h"
#include "console/src/ModuloAmministratore.h"
#include "console/src/ProgramState.h"
#include "platform/db/Connection.h"
#include "platform/errors/Error.h"
#include "platform/paths/Paths.h"
#include "platform/ui/ErrorBox.h"
#include "platform/ui/FormParts.h"
#include "platform/ui/MessageService.h"
#include "platform/clock/Clock.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace amministrazione {

namespace {

using platform::ui::Button;
using platform::ui::Icon;
using platform::ui::MsgBox;
using platform::ui::named;

// Line breaks of this window's boxes.
const QString CRLF = QStringLiteral("\r\n");
// Title shared by the completion box and the warning boxes of the rename checks.
const QString kInformationTitle = QStringLiteral("Informazioni");

// A word-wrapped named label, used for each frame's description so that long texts fit the width
// of their grid column.
QLabel* wrappedLabel(const QString& text, const char* name, QWidget* parent)
{
    auto* label = named(new QLabel(text, parent), name);
    label->setWordWrap(true);
    return label;
}

// A labelled input of a frame, the label above it.
void addInput(QVBoxLayout* layout, const QString& caption, const char* labelName, QWidget* input)
{
    // The label is parented to the input's parent so it lands in the same group box, so the input
    // must already have its parent when this is called.
    layout->addWidget(named(new QLabel(caption, input->parentWidget()), labelName));
    layout->addWidget(input);
}

QComboBox* dropDownList(const char* name, QWidget* parent)
{
    return named(new QComboBox(parent), name);
}

// Refills a list with nothing selected, so a handler checking currentIndex() < 0 sees no choice
// until the user picks one or the caller sets an index.
void fill(QComboBox* list, const QStringList& codes)
{
    list->clear();
    list->addItems(codes);
    list->setCurrentIndex(-1);
}

} // namespace

// The widgets are built before Form_Load because Form_Load reads Frame4 and fills the lists. The
// lists are filled only here, at construction.
FrmUtilityDatabase::FrmUtilityDatabase(ProgramState& state, std::function<void()> caricaDati, QWidget* parent)
    : QDialog(parent), m_state(state), m_caricaDati(std::move(caricaDati))
{
    buildForm();
    Form_Load();
}

void FrmUtilityDatabase::buildForm()
{
    setObjectName(QStringLiteral("frmUtilityDatabase"));
    setWindowTitle(QStringLiteral("Utility su database"));
    setModal(true);
    auto* grid = new QGridLayout(this);

    // frames counts the boxes placed so far and is captured by reference, so each call puts the
    // next box at row frames/2, column frames%2. For example, the fifth box (frames 4) goes to row
    // 2, column 0.
    int frames = 0;
    const auto frame = [this, grid, &frames](const char* name, const QString& caption, const char* labelName,
                                             const QString& description, const char* buttonName,
                                             void (FrmUtilityDatabase::*handler)()) {
        auto* box = named(new QGroupBox(caption, this), name);
        auto* layout = new QVBoxLayout(box);
        layout->addWidget(wrappedLabel(description, labelName, box));
        auto* proceed = named(new QPushButton(QStringLiteral("Prosegui"), box), buttonName);
        // Enter in the name box must not run a utility.
        proceed->setAutoDefault(false);
        connect(proceed, &QPushButton::clicked, this, handler);
        grid->addWidget(box, frames / 2, frames % 2);
        ++frames;
        // The button's parentWidget() is the group box, which callers use to parent their inputs.
        // The layout is where those inputs are added.
        return std::make_pair(layout, proceed);
    };
    // Called after a frame's inputs are added: the stretch pushes the Prosegui button to the
    // bottom of the box, aligned right.
    const auto finish = [](const std::pair<QVBoxLayout*, QPushButton*>& parts) {
        parts.first->addStretch();
        parts.first->addWidget(parts.second, 0, Qt::AlignRight);
    };

    auto utility1 = frame("Frame1", QStringLiteral("Utility 1"), "Label4",
                          QStringLiteral("Nevra - Correggi magazzino importato come locale"), "cmdNevraProsegui",
                          &FrmUtilityDatabase::cmdNevraProsegui_Click);
    QWidget* box1 = utility1.second->parentWidget();
    cmbNevraCodLocale = dropDownList("cmbNevraCodLocale", box1);
    addInput(utility1.first, QStringLiteral("Cod.Locale errato"), "Label1", cmbNevraCodLocale);
    cmbNevraCodMagazzino = dropDownList("cmbNevraCodMagazzino", box1);
    addInput(utility1.first, QStringLiteral("Cod.Magazzino corretto"), "Label2", cmbNevraCodMagazzino);
    chkNevraEliminaLocale =
        named(new QCheckBox(QStringLiteral("Elimina locale inserito come magazzino"), box1), "chkNevraEliminaLocale");
    chkNevraEliminaLocale->setChecked(true);
    utility1.first->addWidget(chkNevraEliminaLocale);
    finish(utility1);

    auto utility2 = frame("Frame2", QStringLiteral("Utility2"), "Label3",
                          QStringLiteral("Sposta a magazzino gli apparecchi che non sono nei locali o nei magazzini"),
                          "cmdUtility2Prosegui", &FrmUtilityDatabase::cmdUtility2Prosegui_Click);
    cmbUtility2CodMagazzino = dropDownList("cmbUtility2CodMagazzino", utility2.second->parentWidget());
    addInput(utility2.first, QStringLiteral("Cod.Magazzino corretto"), "Label5", cmbUtility2CodMagazzino);
    finish(utility2);

    finish(frame("Frame3", QStringLiteral("Utility3"), "Label7",
                 QStringLiteral("Corregge la collocazione degli apparecchi prendendo i dati dall'ultimo movimento"),
                 "cmdUtility3Prosegui", &FrmUtilityDatabase::cmdUtility3Prosegui_Click));

    auto utility4 = frame("Frame4", QStringLiteral("Utility4"), "Label6",
                          QStringLiteral("Modifica il nome del database relativo all'azienda selezionata"),
                          "cmdUtility4Prosegui", &FrmUtilityDatabase::cmdUtility4Prosegui_Click);
    // Kept so Form_Load can enable or disable the whole rename frame at once.
    Frame4 = utility4.second->parentWidget();
    cmbUtility4 = dropDownList("cmbUtility4", Frame4);
    // Editable so a new name can be typed, not only picked from the registered codes.
    cmbUtility4->setEditable(true);
    addInput(utility4.first, QStringLiteral("Nuovo nome del database"), "Label8", cmbUtility4);
    finish(utility4);

    finish(frame("Frame5", QStringLiteral("Utility5"), "Label10",
                 QStringLiteral("Corregge la situazione dei movimenti impostando nelle righe la causale presente nelle "
                                "teste"),
                 "cmdUtility5Prosegui", &FrmUtilityDatabase::cmdUtility5Prosegui_Click));

    auto utility6 = frame("Frame6", QStringLiteral("Utility6"), "Label9",
                          QStringLiteral("Scrive la partita iva dai dati fiscali del locale all'anagrafica "
                                         "Titolari/Esercenti, a scelta"),
                          "cmdUtility6Prosegui", &FrmUtilityDatabase::cmdUtility6Prosegui_Click);
    QWidget* box6 = utility6.second->parentWidget();
    optUtility6Titolari = named(new QRadioButton(QStringLiteral("Titolari"), box6), "optUtility6Titolari");
    optUtility6Esercenti = named(new QRadioButton(QStringLiteral("Esercenti"), box6), "optUtility6Esercenti");
    optUtility6Titolari->setChecked(true);
    utility6.first->addWidget(optUtility6Titolari);
    utility6.first->addWidget(optUtility6Esercenti);
    finish(utility6);

    finish(frame("Frame7", QStringLiteral("Utility7"), "Label11",
                 QStringLiteral("Crea il riferimento alla riga di ritiro per quegli apparecchi che in giochi avuti non "
                                "hanno la data di ritiro, pur essendo stati ritirati (errore in sincro concessionari)"),
                 "cmdUtility7Prosegui", &FrmUtilityDatabase::cmdUtility7Prosegui_Click));

    Bar1 = named(new QProgressBar(this), "Bar1");
    // A range of 0..1 at value 0 shows an empty bar until showProgress sets a real maximum.
    Bar1->setRange(0, 1);
    Bar1->setValue(0);
    Bar1->setTextVisible(false);
    // After seven frames, frames is 7 and (7+1)/2 is 4, so the bar takes row 4 across both
    // columns, below the last box at row 3, column 0.
    grid->addWidget(Bar1, (frames + 1) / 2, 0, 1, 2);
    for (int column = 0; column < 2; ++column)
        grid->setColumnStretch(column, 1);
    resize(800, sizeHint().height());
}

void FrmUtilityDatabase::Form_Load()
{
    // The rename frame is usable only when TipoDatabase is 0. cmdUtility4Prosegui_Click also
    // refuses TipoDatabase 1 on its own.
    Frame4->setEnabled(m_state.TipoDatabase == 0);
    platform::db::Connection* connection = company();
    // With no company, company() has already shown its box and every list stays empty.
    if (!connection)
        return;
    try {
        fill(cmbNevraCodLocale, utilities::venueCodes(*connection));
        const QStringList warehouses = utilities::warehouseCodes(*connection);
        for (QComboBox* list : {cmbNevraCodMagazzino, cmbUtility2CodMagazzino}) {
            fill(list, warehouses);
            // indexOf gives -1 when no code is exactly "Magazzino", which keeps the no-selection
            // state that fill left.
            list->setCurrentIndex(int(warehouses.indexOf(QStringLiteral("Magazzino"))));
        }
        if (m_state.TipoDatabase == 0) {
            fill(cmbUtility4, utilities::registeredCompanyCodes(*connection));
            // Clears the edit text so the box starts empty even though its list holds the
            // registered codes.
            cmbUtility4->setEditText({});
        }
    } catch (const platform::Error& e) {
        showError(e);
    }
}

platform::db::Connection* FrmUtilityDatabase::company()
{
    // Both an open company code and a live connection are required. Either one missing gives the
    // same box and a null result.
    if (m_state.AziendaCorrente.isEmpty() || !m_state.ConnessioneDitta) {
        MsgBox(QStringLiteral("Nessuna azienda aperta: aprire l'azienda dall'elenco Aziende."), Button::Ok,
               Icon::Exclamation, QStringLiteral("Errore"), {}, this);
        return nullptr;
    }
    return m_state.ConnessioneDitta.get();
}

bool FrmUtilityDatabase::runUtility(const std::function<void(platform::db::Connection&)>& utility)
{
    platform::db::Connection* connection = company();
    if (!connection)
        return false;
    try {
        utility(*connection);
        return true;
    } catch (const platform::Error& e) {
        // Resets the bar so a failed run does not leave it partly filled.
        Bar1->setValue(0);
        // The sentence ends with CRLF, so the error's own text starts on the next line of the box.
        showError(e, QStringLiteral("Si è verificato un errore: nessuna modifica è stata salvata.") + CRLF);
        return false;
    }
}

void FrmUtilityDatabase::showError(const QString& text)
{
    MsgBox(text, Button::Ok, Icon::Critical, QStringLiteral("Errore"), {}, this);
}

void FrmUtilityDatabase::showError(const platform::Error& error, const QString& sentence)
{
    platform::ui::showError(error, {.text = sentence, .title = QStringLiteral("Errore")}, this);
}

void FrmUtilityDatabase::showProgress(int value, int maximum)
{
    // A maximum of 0 or less keeps the previous maximum, so a caller can move only the value.
    if (maximum > 0)
        Bar1->setMaximum(maximum);
    Bar1->setValue(value);
    // The bar is drawn; no click reaches the window while a utility runs.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

bool FrmUtilityDatabase::confirmed()
{
    // No is the default button, so pressing Enter in the box cancels the operation.
    return MsgBox(QStringLiteral("Confermi l'operazione?"), Button::Yes | Button::No, Icon::Question,
                  QStringLiteral("Attenzione"), Button::No, this)
        == Button::Yes;
}

void FrmUtilityDatabase::cmdNevraProsegui_Click()
{
    if (!confirmed())
        return;
    // Checked only after the confirmation: if either list has no choice, the handler ends silently
    // even though the user answered Yes.
    if (cmbNevraCodLocale->currentIndex() < 0 || cmbNevraCodMagazzino->currentIndex() < 0)
        return;
    const QString venue = cmbNevraCodLocale->currentText();
    const QString warehouse = cmbNevraCodMagazzino->currentText();
    const bool deleteVenue = chkNevraEliminaLocale->isChecked();
    if (runUtility([&](platform::db::Connection& c) {
            utilities::moveVenueToWarehouse(c, venue, warehouse, deleteVenue);
        }))
        MsgBox(QStringLiteral("Elaborazione completata"), Button::Ok, Icon::Information, kInformationTitle, {}, this);
}

void FrmUtilityDatabase::cmdUtility2Prosegui_Click()
{
    if (!confirmed())
        return;
    // With no warehouse chosen, an empty string is passed to placeUnplacedMachines.
    const QString warehouse = cmbUtility2CodMagazzino->currentIndex() < 0 ? QString() : cmbUtility2CodMagazzino->currentText();
    if (runUtility([&](platform::db::Connection& c) { utilities::placeUnplacedMachines(c, warehouse); }))
        MsgBox(QStringLiteral("Elaborazione completata"), Button::Ok, Icon::Information, kInformationTitle, {}, this);
}

void FrmUtilityDatabase::cmdUtility3Prosegui_Click()
{
    if (!confirmed())
        return;
    // The utility drives Bar1 through the callback. Nothing resets the bar after a success, so it
    // keeps its last value.
    if (runUtility([this](platform::db::Connection& c) {
            utilities::placeMachinesFromLastMovement(c, [this](int value, int maximum) { showProgress(value, maximum); });
        }))
        MsgBox(QStringLiteral("Correzione effettuata"), Button::Ok, Icon::None, {}, {}, this);
}

// Unlike the first three handlers, utilities 5, 6 and 7 run without the confirmation box.
void FrmUtilityDatabase::cmdUtility5Prosegui_Click()
{
    if (runUtility([this](platform::db::Connection& c) {
            utilities::copyHeaderReasonToRows(c, [this](int value, int maximum) { showProgress(value, maximum); });
        }))
        MsgBox(QStringLiteral("Correzione effettuata"), Button::Ok, Icon::None, {}, {}, this);
}

void FrmUtilityDatabase::cmdUtility6Prosegui_Click()
{
    // The two radio buttons share box6, so managers is true only when Esercenti is chosen. The
    // default, Titolari, gives false.
    const bool managers = optUtility6Esercenti->isChecked();
    if (runUtility([this, managers](platform::db::Connection& c) {
            utilities::copyVenueVatNumber(c, managers, [this](int value, int maximum) { showProgress(value, maximum); });
        }))
        MsgBox(QStringLiteral("Correzione effettuata"), Button::Ok, Icon::None, {}, {}, this);
}

void FrmUtilityDatabase::cmdUtility7Prosegui_Click()
{
    // The date is read once before the run and captured by value into the lambda.
    const QDate today = platform::clock::today();
    if (runUtility([this, today](platform::db::Connection& c) {
            utilities::linkRentalReturns(c, today, [this](int value, int maximum) { showProgress(value, maximum); });
        }))
        MsgBox(QStringLiteral("Correzione effettuata"), Button::Ok, Icon::None, {}, {}, this);
}

void FrmUtilityDatabase::cmdUtility4Prosegui_Click()
{
    const QString name = cmbUtility4->currentText();
    // An empty name or TipoDatabase 1 ends the handler without any box.
    if (name.isEmpty() || m_state.TipoDatabase == 1)
        return;
    if (m_state.AziendaCorrente.isEmpty()) {
        // Called only for the box it shows; its null result is discarded.
        company(); // its box
        return;
    }
    // The name is checked before any company lookup or file step, and the box lists what is
    // refused.
    if (!isPlainDatabaseName(name)) {
        MsgBox(QStringLiteral("Il nome del database non può contenere \"/\", \"\\\", \"..\" o caratteri di controllo.")
                   + CRLF + QStringLiteral("Operazione annullata"),
               Button::Ok, Icon::Exclamation, kInformationTitle, {}, this);
        return;
    }
    try {
        renameCompanyDatabase(name);
    } catch (const platform::Error& e) {
        showError(e);
    }
}

void FrmUtilityDatabase::renameCompanyDatabase(const QString& name)
{
    // The code is kept so the same company can be reopened if renameCompany throws.
    const QString code = m_state.AziendaCorrente;
    // Only a company kept in a file has a file to rename.
    if (!isFileCompany(m_state, code))
        return;
    // Empty when the company lacks exactly one row in the company list, as the box below states.
    const std::optional<CompanyRename> rename = planCompanyRename(m_state, code, name);
    if (!rename) {
        showError(QStringLiteral("La ditta %1 non ha un'unica riga nell'elenco delle aziende.").arg(code) + CRLF
                  + QStringLiteral("Operazione annullata"));
        return;
    }
    // Paths are compared lower-cased, so a rename that only changes letter case, such as "Ditta"
    // to "ditta", is refused as identical.
    if (companyCodeTaken(m_state, name) || rename->oldPath.toLower() == rename->newPath.toLower()
        || renameTargetExists(*rename)) {
        MsgBox(QStringLiteral("Il nome del database è identico oppure esiste già una ditta con il nome specificato.")
                   + CRLF + QStringLiteral("Operazione annullata"),
               Button::Ok, Icon::Exclamation, kInformationTitle, {}, this);
        return;
    }
    // Refused while the company is open in an active session, before asking for confirmation.
    if (hasActiveSession(m_state, code)) {
        MsgBox(QStringLiteral("La ditta è aperta in una sessione attiva: chiudere la sessione prima di rinominare il "
                              "database.")
                   + CRLF + QStringLiteral("Operazione annullata"),
               Button::Ok, Icon::Exclamation, kInformationTitle, {}, this);
        return;
    }
    // The box shows the old and new paths each on its own line, and No is the default button.
    if (MsgBox(QStringLiteral("Confermi l'operazione?") + CRLF
                   + QStringLiteral("Verrà rinominato il database e il riferimento alla ditta da") + CRLF
                   + rename->oldPath + CRLF + QStringLiteral("a") + CRLF + rename->newPath,
               Button::Yes | Button::No, Icon::Question, QStringLiteral("Attenzione"), Button::No, this)
        != Button::Yes)
        return;
    try {
        renameCompany(m_state, *rename);
    } catch (const platform::Error& e) {
        // The error box comes first, and only then is the company reopened.
        showError(e);
        // Nothing was renamed: the company is the console's current one again.
        ApriDitta(m_state, code);
        return;
    }
    MsgBox(QStringLiteral("Elaborazione completata"), Button::Ok, Icon::Information, kInformationTitle, {}, this);
    // The callback may be empty and is called only when set; accept then closes the dialog with an
    // accepted result.
    if (m_caricaDati)
        m_caricaDati();
    accept();
}

} // namespace amministrazione
