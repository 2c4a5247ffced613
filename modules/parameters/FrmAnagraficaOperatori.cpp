/*
 * Builds and drives the record form over the Parametri table: the hall's name and code, its
 * concessionaire, the preferred declaration print and the mail settings. RecordForm calls the
 * overrides here. fillLists loads both lists, and displayEnds puts back stored entries the lists
 * lack. checkBeforeSave prepares the SMTP password, and completeSave writes it to the saved row.
 * The password box is not bound, so m_storedSecret, m_secretEdited and m_secretToWrite carry the
 * password from showing, through checking, to saving. An empty concessionaire list shows a notice
 * row with a button that opens the concessionaire registry through the launcher.
 */
#include "modules/parameters/FrmAnagraficaOperatori.h"

#include "frame/LibraryValues.h"
#include "frame/ModDichiarazioniClasse.h"
#include "modules/parameters/CaricaCombo.h"
#include "modules/parameters/ParameterQueries.h"
#include "platform/errors/Error.h"
#include "platform/host/Applicazione.h"
#include "platform/launcher/EseguiComando.h"
#include "platform/secrets/InstallationKey.h"
#include "platform/secrets/SecretText.h"
#include "platform/ui/ErrorBox.h"
#include "platform/ui/FormParts.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/PasswordBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace torparametri {

namespace {

using platform::ui::Button;
using platform::ui::Icon;
using platform::ui::named;

// Column of the SMTP password; its box is not bound, so the form reads it in displayEnds and
// writes it in completeSave itself.
const QString kSecretColumn = QStringLiteral("PasswordServer");
// Shown under an empty concessionaire list, and appended to the refused-save text while the list
// stays empty.
const QString kNoConcessionaire =
    QStringLiteral("Nessun concessionario registrato: inserire il concessionario della sala in \"Anagrafica "
                   "concessionari\", poi sceglierlo in questo elenco.");

// Frame settings for the Parametri table. With closeWhileEditing set to Refuse, a close during an
// edit is answered with closeTitle and closeText, as the closing test shows.
frame::RecordFormDescription parametersForm()
{
    frame::RecordFormDescription d;
    d.table = QStringLiteral("Parametri");
    d.caption = QStringLiteral("..:: Parametri ::..");
    d.helpText = frame::registryHelpText(QStringLiteral("Anagrafica Parametri"));
    d.searchCaption = QStringLiteral("Anagrafica Parametri");
    d.searchWindowsState = 1;
    d.searchErrorText = QStringLiteral("Si è verificato un errore nella funzione AttivaRicerca.");
    d.decimalPoint = true;
    d.displayGoesOnAfterError = true;
    d.displayNeedsRows = true;
    d.closeWhileEditing = frame::RecordFormDescription::CloseWhileEditing::Refuse;
    d.closeTitle = QStringLiteral("Chiusura negata");
    d.closeText = QStringLiteral("Modifica in corso non salvata!");
    return d;
}

// A mandatory box gets the Tag property "obbligatorio"; the tests show such a box turning red when
// empty and the save being refused.
QLineEdit* textBox(QWidget* parent, const char* name, bool mandatory)
{
    auto* box = named(new QLineEdit(parent), name);
    if (mandatory)
        box->setProperty("Tag", QStringLiteral("obbligatorio"));
    return box;
}

// Not editable, so only the entries loaded into it, or added by showStoredListEntry, can be
// chosen.
QComboBox* dropDownList(QWidget* parent, const char* name)
{
    auto* list = named(new QComboBox(parent), name);
    list->setEditable(false);
    return list;
}

} // namespace

// buildPage must come before the connect, since it creates the password box. load() comes last,
// once every control exists.
FrmAnagraficaOperatori::FrmAnagraficaOperatori(platform::host::Applicazione& host)
    : RecordForm(parametersForm()), m_host(host)
{
    setObjectName(QStringLiteral("FrmAnagraficaOperatori"));
    buildPage();
    // textEdited fires only on typing, not on setText, so the mask that displayEnds puts in leaves
    // m_secretEdited false.
    connect(txtPasswordServer, &QLineEdit::textEdited, this, [this] { m_secretEdited = true; });
    // Wide enough for the whole toolbar.
    resize(1000, 520);
    load();
}

// One page in the tab widget holds the mandatory boxes, the two lists, the notice row, the mail
// fields and a Login group with user and password. A Chiudi button sits at the bottom.
void FrmAnagraficaOperatori::buildPage()
{
    auto* page = new QWidget;
    auto* fields = m_fields = new QFormLayout(page);
    txtNomeSala = textBox(page, "txtNomeSala", true);
    txtCodiceSala = textBox(page, "txtCodiceSala", true);
    CmbCodConcessionario = dropDownList(page, "CmbCodConcessionario");
    // The main window and the register show the hall's concessionaire.
    CmbCodConcessionario->setProperty("Tag", QStringLiteral("obbligatorio"));
    CmbNomeStampa = dropDownList(page, "CmbNomeStampa");
    txtMittente = textBox(page, "txtMittente", true);
    txtIndirizzoServer = textBox(page, "txtIndirizzoServer", true);
    txtNomeProfilo = textBox(page, "txtNomeProfilo", true);
    ChkAuthLogin = named(new QCheckBox(QStringLiteral("Autenticazione del server necessaria"), page), "ChkAuthLogin");
    fields->addRow(QStringLiteral("Nome Sala"), txtNomeSala);
    fields->addRow(QStringLiteral("Codice Sala"), txtCodiceSala);
    fields->addRow(QStringLiteral("Concessionario"), CmbCodConcessionario);
    // Not an input control: the registry opens also while nothing is edited.
    noConcessionaire = named(new QLabel(kNoConcessionaire, page), "noConcessionaire");
    noConcessionaire->setWordWrap(true);
    concessionaireRegistry = named(new QPushButton(QStringLiteral("Anagrafica concessionari..."), page),
                                   "concessionaireRegistry");
    concessionaireRegistry->setAutoDefault(false);
    connect(concessionaireRegistry, &QPushButton::clicked, this, &FrmAnagraficaOperatori::openConcessionaireRegistry);
    // Label and button share one layout, kept in m_noticeRow so showConcessionaireNotice can hide
    // the whole form row. The label stretches; the button keeps its size at the top.
    auto* notice = m_noticeRow = new QHBoxLayout;
    notice->setContentsMargins(0, 0, 0, 0);
    notice->addWidget(noConcessionaire, 1);
    notice->addWidget(concessionaireRegistry, 0, Qt::AlignTop);
    fields->addRow(QString(), notice);
    fields->addRow(QStringLiteral("Modulo di dichiarazione preferito"), CmbNomeStampa);
    fields->addRow(QStringLiteral("Indirizzo Email del Mittente"), txtMittente);
    fields->addRow(QStringLiteral("SMTP Server"), txtIndirizzoServer);
    fields->addRow(QStringLiteral("Nome Profilo Spedizione"), txtNomeProfilo);
    fields->addRow(QString(), ChkAuthLogin);

    auto* login = new QGroupBox(QStringLiteral("Login"), page);
    auto* loginFields = new QFormLayout(login);
    txtUtenteServer = textBox(login, "txtUtenteServer", false);
    txtPasswordServer = textBox(login, "txtPasswordServer", false);
    // makePasswordBox hides what is typed; the tests see echo mode Password.
    platform::ui::makePasswordBox(txtPasswordServer);
    // Never shown and stored encrypted: the form writes it itself.
    txtPasswordServer->setProperty("Bound", false);
    loginFields->addRow(QStringLiteral("Utente server SMTP"), txtUtenteServer);
    loginFields->addRow(QStringLiteral("Password server SMTP"), txtPasswordServer);
    fields->addRow(login);
    Tab1()->addTab(page, QStringLiteral("Parametri"));

    CmdChiudi = named(new QPushButton(QStringLiteral("Chiudi"), this), "CmdChiudi");
    addBottomButton(CmdChiudi);
}

// The notice is set from the concessionaire count right after that list is loaded. CaricaCombo
// leaves a list as it was when its query returns no rows.
void FrmAnagraficaOperatori::fillLists()
{
    platform::host::Applicazione& h = m_host;
    CaricaCombo(openConcessionaireCodes(h), QStringLiteral("codiceConcessionario"), CmbCodConcessionario);
    showConcessionaireNotice();
    CaricaCombo(openDeclarationPrints(h), QStringLiteral("Descrizione"), CmbNomeStampa);
}

void FrmAnagraficaOperatori::showConcessionaireNotice()
{
    // the whole row, so that no gap stays under the list
    m_fields->setRowVisible(m_noticeRow, CmbCodConcessionario->count() == 0);
}

// After the modal command returns, the codes are reloaded so entries stored in the registry
// appear. A failing reload shows an error box instead of propagating, and the notice is refreshed
// either way.
void FrmAnagraficaOperatori::openConcessionaireRegistry()
{
    platform::launcher::LauncherContext context;
    context.host = &m_host;
    // the modules' launcher: it never closes the program
    context.variant = platform::launcher::Variant::WinningsModule;
    context.parent = this;
    context.modal = true;
    platform::launcher::EseguiComando(context, QStringLiteral("Concessionari"));
    try {
        // What was chosen stays chosen among the codes read again.
        const QString chosen = CmbCodConcessionario->currentIndex() < 0 ? QString() : CmbCodConcessionario->currentText();
        CaricaCombo(openConcessionaireCodes(m_host), QStringLiteral("codiceConcessionario"), CmbCodConcessionario);
        if (!chosen.isEmpty())
            CmbCodConcessionario->setCurrentIndex(CmbCodConcessionario->findText(chosen, Qt::MatchFixedString));
    } catch (const std::exception& e) {
        platform::ui::showError(e, {}, this);
    }
    showConcessionaireNotice();
}

// Only the title changes here; with an empty table the title stays the caption, as the tests show.
void FrmAnagraficaOperatori::displayStarts()
{
    setWindowTitle(QStringLiteral("..:: Anagrafica Parametri ::..   "));
}

// A stored value the list lacks (a concessionaire deleted since) is added and
// chosen, so that saving another field keeps it.
void FrmAnagraficaOperatori::showStoredListEntry(QComboBox* list, const QString& column)
{
    const QVariant stored = recordset()->value(column);
    if (frame::isNull(stored))
        return;
    const QString text = stored.toString();
    // Qt::MatchFixedString compares without case, so a stored "nord" picks a listed "NORD". A Null
    // column returns earlier and leaves the list's choice as it is.
    int index = list->findText(text, Qt::MatchFixedString);
    if (index < 0) {
        list->addItem(text);
        index = list->count() - 1;
    }
    list->setCurrentIndex(index);
}

// Resets the password state for the row now shown, then puts back the stored list entries and
// refreshes the notice. The password box gets a mask only when something is stored.
void FrmAnagraficaOperatori::displayEnds()
{
    m_storedSecret = QVariant();
    m_secretEdited = false;
    // Cleared every time, so no mask or typing from an earlier row stays in the box.
    txtPasswordServer->clear();
    showStoredListEntry(CmbCodConcessionario, QStringLiteral("CodConcessionario"));
    showStoredListEntry(CmbNomeStampa, QStringLiteral("NomeStampa"));
    // Comes after showStoredListEntry: a stored code the empty list lacked makes the count 1, so
    // the notice hides.
    showConcessionaireNotice();
    // What still fits the column once encrypted.
    const int size = recordset()->field(kSecretColumn).size;
    // A size of 0 or less leaves the length limit unchanged; a text(255) column gives 155, as the
    // tests expect.
    if (size > 0)
        txtPasswordServer->setMaxLength(platform::secrets::maxPlainBytes(size));
    m_storedSecret = recordset()->value(kSecretColumn);
    // Stored text, encrypted or still plain, shows only the mask; the stored value itself never
    // reaches the box.
    if (!frame::NullToStr(m_storedSecret).toString().isEmpty())
        txtPasswordServer->setText(platform::ui::storedPasswordMask());
}

// A new row has no stored password, so checkBeforeSave cannot encrypt the previously shown row's
// value into it.
void FrmAnagraficaOperatori::prepareNew()
{
    m_storedSecret = QVariant();
    m_secretEdited = false;
    txtNomeSala->setFocus();
}

// Unlike prepareNew, this keeps the shown row's password state, so a plain stored value is
// encrypted at the save.
void FrmAnagraficaOperatori::prepareModify()
{
    txtNomeSala->setFocus();
}

// The SMTP password to write, encrypted, before anything is written: one typed
// now, or one still stored in plain text. Without the installation's key, or
// when it would not fit its column, nothing is saved.
bool FrmAnagraficaOperatori::checkBeforeSave()
{
    // An empty optional means completeSave writes nothing; resetting it keeps a previous save's
    // value from carrying over.
    m_secretToWrite.reset();
    QString plain;
    if (m_secretEdited) {
        plain = txtPasswordServer->text().trimmed();
        // An emptied box asks for Null: the optional holds an invalid QVariant, which completeSave
        // writes.
        if (plain.isEmpty()) {
            m_secretToWrite = QVariant();
            return true;
        }
    } else {
        plain = frame::NullToStr(m_storedSecret).toString();
        // Nothing typed: an empty stored value, or one already encrypted, needs no write; a plain
        // one goes on to be encrypted.
        if (plain.isEmpty() || platform::secrets::isEncrypted(plain))
            return true;
    }
    // Reading the key or encrypting may throw platform::Error. Without the key file, the tests see
    // one box naming Secrets.key, and the form stays in editing.
    try {
        const QString sealed = platform::secrets::encryptSecret(
            plain, platform::secrets::readInstallationKey(m_host.percorso()));
        // Checks the length of the encrypted text, not the typed one; a column size of 0 or less
        // skips the check.
        const int size = recordset()->field(kSecretColumn).size;
        if (size > 0 && sealed.size() > size)
            throw platform::Error(platform::Error::InvalidProcedureCall,
                                  QStringLiteral("La password del server SMTP è troppo lunga."));
        m_secretToWrite = sealed;
    } catch (const platform::Error& e) {
        platform::ui::showError(e,
                                {.text = QStringLiteral("La password del server SMTP non può essere salvata.\r"),
                                 .title = QStringLiteral("errore Salvataggio"),
                                 .wording = platform::ui::ErrorWording::DescriptionOnly},
                                this);
        // false stops the save before anything is written, so the other typed fields stay unsaved
        // too.
        return false;
    }
    return true;
}

// The concessionaire is mandatory like the five boxes: an empty list blocks
// the save (the frame's check only colours a list).
int FrmAnagraficaOperatori::checkMandatory()
{
    const int unfilled = RecordForm::checkMandatory();
    // Example: 0 becomes -1 when no concessionaire is chosen, while a lower value from the frame
    // is kept. The tests show such a result refusing the save with the red-fields message.
    if (CmbCodConcessionario->currentIndex() < 0)
        return qMin(unfilled, -1);
    return unfilled;
}

QString FrmAnagraficaOperatori::mandatoryRefusalText() const
{
    // With an empty list, a carriage return and the notice follow the frame's text, so the refusal
    // says where concessionaires come from.
    const QString refusal = RecordForm::mandatoryRefusalText();
    return CmbCodConcessionario->count() == 0 ? refusal + QLatin1Char('\r') + kNoConcessionaire : refusal;
}

// The row is updated a second time only when checkBeforeSave prepared a value, either ciphertext
// or Null.
void FrmAnagraficaOperatori::completeSave(platform::db::Recordset& row, bool /*added*/)
{
    if (!m_secretToWrite)
        return;
    row.setValue(kSecretColumn, *m_secretToWrite);
    row.update();
}

} // namespace torparametri
