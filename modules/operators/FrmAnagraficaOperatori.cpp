/*
 * Shows and edits rows of the Operatori table in a two-tab record form, built from the description
 * in operatorForm. The display, new, modify and save steps read and write the form's current
 * recordset. The password column is never put in a box: displayEnds shows a mask, and completeSave
 * writes a hash itself. When the logged-in operator, read from m_values.operatore, is not an
 * administrator, restrictForOperator disables the rights and the administrator flag, and it
 * disables the password too unless the row is the operator's own. checkBeforeSave refuses the same
 * changes if they are made anyway.
 */
#include "modules/operators/FrmAnagraficaOperatori.h"

#include "frame/LibraryValues.h"
#include "frame/ModDichiarazioniClasse.h"
#include "modules/operators/ModFunzioniCondivise.h"
#include "modules/operators/OperatorQueries.h"
#include "platform/errors/Error.h"
#include "platform/host/Applicazione.h"
#include "platform/security/PasswordHash.h"
#include "platform/text/DbValues.h"
#include "platform/ui/ErrorBox.h"
#include "platform/ui/FormParts.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/PasswordBox.h"

#include <QCheckBox>
#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace toroperatori {

namespace {

using platform::ui::Button;
using platform::ui::Icon;
using platform::ui::named;

// With CloseWhileEditing::Refuse, closing during an unsaved edit is refused, and closeTitle and
// closeText are the caption and text of the box shown.
frame::RecordFormDescription operatorForm()
{
    frame::RecordFormDescription d;
    d.table = QStringLiteral("Operatori");
    d.caption = QStringLiteral("..::Anagrafica Operatori::..");
    d.helpText = frame::registryHelpText(QStringLiteral("Anagrafica Operatori"));
    d.searchCaption = QStringLiteral("Anagrafica Operatori");
    d.searchWindowsState = 1;
    d.searchErrorText = QStringLiteral("Si è verificato un errore nella funzione AttivaRicerca.");
    d.decimalPoint = true;
    d.displayGoesOnAfterError = true;
    d.closeWhileEditing = frame::RecordFormDescription::CloseWhileEditing::Refuse;
    d.closeTitle = QStringLiteral("Chiusura negata");
    d.closeText = QStringLiteral("Modifica in corso non salvata!");
    return d;
}

QCheckBox* checkBox(QWidget* parent, const char* name, const QString& caption)
{
    return named(new QCheckBox(caption, parent), name);
}

// The tag goes into the dynamic property "Tag" as given. Two spellings of it are used below, and
// both are kept as they are.
QLineEdit* textBox(QWidget* parent, const char* name, const char* tag)
{
    auto* box = named(new QLineEdit(parent), name);
    box->setProperty("Tag", QString::fromLatin1(tag));
    return box;
}

} // namespace

// buildPages must run before the connects, because it creates the widgets they use. load() comes
// last, so the first display already finds the signals wired.
FrmAnagraficaOperatori::FrmAnagraficaOperatori(platform::host::Applicazione& host, const frame::LibraryValues& values)
    : RecordForm(operatorForm()), m_host(host), m_values(values)
{
    setObjectName(QStringLiteral("FrmAnagraficaOperatori"));
    buildPages();
    connect(txtCodiceUtente, &QLineEdit::textChanged, this, [this] { TogliApiciTesto(txtCodiceUtente); });
    // textEdited fires only on user edits, not on setText, so the mask put in by displayEnds does
    // not count as a new password.
    connect(txtPassword, &QLineEdit::textEdited, this, [this] { m_passwordEdited = true; });
    // clicked is not sent by setChecked, so displaying a row never re-checks every right through
    // ChkAmministratore_Click.
    connect(ChkAmministratore, &QCheckBox::clicked, this, [this](bool checked) { ChkAmministratore_Click(checked); });
    // Wide enough for the whole toolbar.
    resize(1000, 480);
    load();
}

void FrmAnagraficaOperatori::buildPages()
{
    auto* anagrafica = new QWidget;
    auto* grid = new QGridLayout(anagrafica);
    txtCodiceUtente = textBox(anagrafica, "txtCodiceUtente", "obbligatorio");
    txtPassword = textBox(anagrafica, "txtPassword", "required");
    txConfermaP = textBox(anagrafica, "txConfermaP", "required");
    // The stored password is never shown, so the generic display and save leave
    // the box alone: the form writes the hash itself.
    txtPassword->setProperty("Bound", false);
    platform::ui::makePasswordBox(txtPassword);
    platform::ui::makePasswordBox(txConfermaP);
    chkFlagBackUp = checkBox(anagrafica, "chkFlagBackUp", QStringLiteral("Abilitazione BackUp"));
    const QList<std::pair<QString, QWidget*>> rows = {{QStringLiteral("Codice Utente"), txtCodiceUtente},
                                                      {QStringLiteral("Password"), txtPassword},
                                                      {QStringLiteral("Conferma Password"), txConfermaP}};
    for (int r = 0; r < rows.size(); ++r) {
        grid->addWidget(new QLabel(rows[r].first, anagrafica), r, 0);
        grid->addWidget(rows[r].second, r, 1);
    }
    // The backup box goes in the row below the three text rows (row 3), and the stretch in row 4
    // keeps the grid at the top of the page.
    grid->addWidget(chkFlagBackUp, int(rows.size()), 1);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(int(rows.size()) + 1, 1);
    Tab1()->addTab(anagrafica, QStringLiteral("&Anagafica Operatori"));

    auto* abilitazioni = new QWidget;
    auto* column = new QVBoxLayout(abilitazioni);
    ChkAmministratore = checkBox(abilitazioni, "ChkAmministratore", QStringLiteral("Amministratore "));
    ChkRicerchePers = checkBox(abilitazioni, "ChkRicerchePers", QStringLiteral("Possibilità di personalizzare le ricerche"));
    ChkInterfacciaPers =
        checkBox(abilitazioni, "ChkInterfacciaPers", QStringLiteral("Possibilità di personalizzare l'interfaccia"));
    chkInserimento = checkBox(abilitazioni, "chkInserimento", QStringLiteral("Possibilità di Inserire nuovi record"));
    ChkModifica = checkBox(abilitazioni, "ChkModifica", QStringLiteral("Possibilità di Modificare dati gia inseriti"));
    ChkStampa = checkBox(abilitazioni, "ChkStampa", QStringLiteral("Possibilità di stampare "));
    ChkCancellazione =
        checkBox(abilitazioni, "ChkCancellazione", QStringLiteral("Possibilità di Cancellare i dati esistenti"));
    ChkEsportazione = checkBox(abilitazioni, "ChkEsportazione", QStringLiteral("Possibilità di esportare i dati"));
    ChkRicerca = checkBox(abilitazioni, "ChkRicerca", QStringLiteral("Possibilità di ricercare i dati"));
    column->addWidget(ChkAmministratore);
    for (QCheckBox* right : rights())
        column->addWidget(right);
    column->addStretch();
    Tab1()->addTab(abilitazioni, QStringLiteral("Abilitazioni generali"));

    CmdChiudi = named(new QPushButton(QStringLiteral("Chiudi"), this), "CmdChiudi");
    addBottomButton(CmdChiudi);
}

// Returns the eight rights in page order, without ChkAmministratore. rightsChanged adds that box
// itself.
QList<QCheckBox*> FrmAnagraficaOperatori::rights() const
{
    return {ChkRicerchePers, ChkInterfacciaPers, chkInserimento, ChkModifica,
            ChkStampa,       ChkCancellazione,   ChkEsportazione, ChkRicerca};
}

void FrmAnagraficaOperatori::prepareLoad()
{
    zeroNullFlags(m_host);
}

void FrmAnagraficaOperatori::displayStarts()
{
    setWindowTitle(QStringLiteral("..:: Anagrafica Operatori ::..  ->Utente : ")
                   + recordset()->text(QStringLiteral("CodiceUtente")));
}

// The box starts empty and shows the mask only when the stored password is non-empty. Because
// setText is not an edit, m_passwordEdited stays false, and completeSave will treat the password
// as unchanged.
void FrmAnagraficaOperatori::displayEnds()
{
    m_storedPassword = QVariant();
    m_passwordEdited = false;
    txtPassword->clear();
    m_storedPassword = recordset()->value(QStringLiteral("Password"));
    if (!frame::NullToStr(m_storedPassword).toString().isEmpty())
        txtPassword->setText(platform::ui::storedPasswordMask());
}

// Clears the stored value, so a new operator has nothing to rehash and gets a password only if one
// is typed.
void FrmAnagraficaOperatori::prepareNew()
{
    txConfermaP->clear();
    m_storedPassword = QVariant();
    m_passwordEdited = false;
    restrictForOperator();
    txtCodiceUtente->setFocus();
}

void FrmAnagraficaOperatori::prepareModify()
{
    txtCodiceUtente->setFocus();
    // An unchanged password needs no retyping.
    txConfermaP->setText(txtPassword->text());
}

// Returns true and shows a box when another row holds the trimmed code. A non-positive id means a
// new operator, so any match counts. Otherwise a row with the form's own id is skipped. For
// example, while editing id 7, a match on row 7 alone gives false, and a match on row 9 gives
// true.
bool FrmAnagraficaOperatori::VerificaDuplicato()
{
    const QString codice = txtCodiceUtente->text().trimmed();
    const int id = int(frame::Val(EtiId()->text()));
    // The engine compares, as the unique index on the code will at the save.
    const platform::db::RecordsetPtr codici = openOperatorsWithCode(m_host, codice);
    for (; !codici->eof(); codici->moveNext()) {
        if (id <= 0 || codici->value(QStringLiteral("id")).toInt() != id) {
            platform::ui::MsgBox(QStringLiteral("Attenzione: codice operatore duplicato."), Button::Ok,
                                 Icon::Exclamation, QStringLiteral("Avvertimento"), {}, this);
            return true;
        }
    }
    return false;
}

bool FrmAnagraficaOperatori::checkBeforeSave()
{
    if (VerificaDuplicato()) {
        txtCodiceUtente->setFocus();
        return false;
    }
    // A non-administrator may not change any right or the administrator flag. They may not edit a
    // password either, unless it is on their own row.
    if (!loggedInIsAdministrator() && (rightsChanged() || (m_passwordEdited && !showsOwnRow()))) {
        platform::ui::MsgBox(QStringLiteral("Solo un operatore amministratore può cambiare le abilitazioni, "
                                            "il flag Amministratore o la password di un altro operatore."),
                             Button::Ok, Icon::Exclamation, QStringLiteral("Operazione non consentita"), {}, this);
        return false;
    }
    // The confirmation is checked again: a password typed without passing
    // through the confirmation box is not saved unconfirmed.
    if (m_passwordEdited && txConfermaP->text().compare(txtPassword->text(), Qt::CaseInsensitive) != 0) {
        txConfermaP_LostFocus();
        return false;
    }
    return true;
}

// Runs after the row is written. An edited, non-empty password is hashed. An edited but empty one
// leaves the QVariant null, so the column is set to null. An unedited password is rewritten only
// when the stored value is non-empty plain text: "abc" becomes its hash, while an already hashed
// value or an empty one returns without a second update.
void FrmAnagraficaOperatori::completeSave(platform::db::Recordset& row, bool /*added*/)
{
    QVariant password;
    if (m_passwordEdited) {
        const QString typed = txtPassword->text().trimmed();
        if (!typed.isEmpty())
            password = platform::security::hashPassword(typed);
    } else {
        // A row still holding its password in plain text gets the hash.
        const QString stored = frame::NullToStr(m_storedPassword).toString();
        if (stored.isEmpty() || platform::security::isHashed(stored))
            return;
        password = platform::security::hashPassword(stored);
    }
    row.setValue(QStringLiteral("Password"), password);
    row.update();
}

// A failure to register the code is only shown in a box and is not rethrown, so the row already
// saved stays saved.
void FrmAnagraficaOperatori::afterSave()
{
    try {
        registerInSuite(m_host, recordset()->text(QStringLiteral("CodiceUtente")),
                        recordset()->value(QStringLiteral("CodiceDitta")));
    } catch (const platform::Error& e) {
        platform::ui::showError(
            e, {.text = QStringLiteral("Errore durante il salvataggio!\r"), .title = QStringLiteral("errore Salvataggio")},
            this);
    }
}

void FrmAnagraficaOperatori::enableControls()
{
    // The base enabling runs first, so the restrictions applied after it are what remain.
    RecordForm::enableControls();
    restrictForOperator();
}

// Gives false when there is no logged-in operator record, when it is at eof or bof, or when
// reading the flag throws.
bool FrmAnagraficaOperatori::loggedInIsAdministrator() const
{
    const platform::db::RecordsetPtr& operatore = m_values.operatore;
    try {
        return operatore && !operatore->eof() && !operatore->bof()
               && platform::text::readYesNo(operatore->value(QStringLiteral("Amministratore")));
    } catch (const platform::Error&) {
        return false;
    }
}

// Gives true only when a stored row (id above 0) has the same id as the logged-in operator. A read
// error gives false.
bool FrmAnagraficaOperatori::showsOwnRow() const
{
    const platform::db::RecordsetPtr& operatore = m_values.operatore;
    const int id = int(frame::Val(EtiId()->text()));
    try {
        return id > 0 && operatore && !operatore->eof() && !operatore->bof()
               && operatore->value(QStringLiteral("id")).toInt() == id;
    } catch (const platform::Error&) {
        return false;
    }
}

void FrmAnagraficaOperatori::restrictForOperator()
{
    // Applies only while editing, so administrators and the plain display keep the base enabling.
    if (!editing() || loggedInIsAdministrator())
        return;
    ChkAmministratore->setEnabled(false);
    for (QCheckBox* right : rights())
        right->setEnabled(false);
    if (!showsOwnRow()) {
        txtPassword->setEnabled(false);
        txConfermaP->setEnabled(false);
    }
}

// The rights and the administrator flag as stored (all off for a new operator),
// against the boxes.
bool FrmAnagraficaOperatori::rightsChanged() const
{
    const platform::db::RecordsetPtr rows = recordset();
    const bool stored = frame::Val(EtiId()->text()) > 0 && rows && !rows->eof() && !rows->bof();
    QList<QCheckBox*> boxes = rights();
    boxes.prepend(ChkAmministratore);
    for (QCheckBox* box : boxes) {
        // The column name is the object name without its first three letters: "ChkModifica" gives
        // "Modifica", and "chkInserimento" gives "Inserimento". A box added to rights() needs a
        // name that follows this rule.
        const bool was = stored && platform::text::readYesNo(rows->value(box->objectName().mid(3)));
        if (box->isChecked() != was)
            return true;
    }
    return false;
}

// Checking the administrator flag checks every right, and unchecking it clears them all.
void FrmAnagraficaOperatori::ChkAmministratore_Click(bool checked)
{
    for (QCheckBox* right : rights())
        right->setChecked(checked);
}

// On a mismatch it empties the password and marks it edited, so a save needs the password retyped
// and confirmed again.
void FrmAnagraficaOperatori::txConfermaP_LostFocus()
{
    if (txConfermaP->text().compare(txtPassword->text(), Qt::CaseInsensitive) == 0)
        return;
    platform::ui::MsgBox(QStringLiteral("Password non inserita correttamente"), Button::Ok, Icon::None, QString(), {},
                         this);
    txtPassword->clear();
    m_passwordEdited = true;
    txtPassword->setFocus();
}

bool FrmAnagraficaOperatori::eventFilter(QObject* watched, QEvent* event)
{
    // Acts only while editing, and it always passes the event on to RecordForm::eventFilter.
    if (watched == txConfermaP && event->type() == QEvent::FocusOut && editing()) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // Leaving the window or opening a menu is not leaving the box.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            txConfermaP_LostFocus();
    }
    return RecordForm::eventFilter(watched, event);
}

} // namespace toroperatori
