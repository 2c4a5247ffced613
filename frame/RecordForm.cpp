/*
 * A record form with a toolbar of commands, a side bar of links, a tab widget of controls bound to
 * one recordset, an id label and a status panel. Controls bind by object name: a txt, cmb, chk or
 * eti prefix followed by a column name; aggiornaVideo copies the current row into them, and Salva
 * copies them back inside a company transaction through writeRecord. The shared flag
 * valori().modifica marks editing: Nuovo and Modifica set it, while Salva, Annulla and an accepted
 * close clear it, and the key filter and closeEvent read it. load must run before the form is
 * used, since it installs the key filter, opens the recordset and starts Timer1. Timer1 then polls
 * the host and closes the form when the host asks windows to close.
 */
#include "frame/RecordForm.h"

#include "frame/BarraLink.h"
#include "frame/FrameQueries.h"
#include "frame/LibraryValues.h"
#include "frame/ModDichiarazioniClasse.h"
#include "frame/ModuloEstensioni.h"
#include "platform/errors/Error.h"
#include "platform/host/Applicazione.h"
#include "platform/paths/Paths.h"
#include "platform/plugin/StartConfigura.h"
#include "platform/search/SearchWindowService.h"
#include "platform/text/ItalianDate.h"
#include "platform/ui/ErrorBox.h"
#include "platform/ui/MessageService.h"
#include "platform/clock/Clock.h"
#include "platform/ui/WindowPlacement.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDate>
#include <QDateTime>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <functional>

namespace frame {

namespace {

using platform::db::ColumnInfo;
using platform::db::Recordset;
namespace FieldType = platform::db::FieldType;
using platform::ui::Button;
using platform::ui::Icon;

// Milliseconds between Timer1 ticks; each tick asks the host whether windows must close.
constexpr int kCloseFlagInterval = 3000;

// The first three letters of the object name, lowercased, choose how a control binds: "txtNome"
// and "TXTNome" both give "txt".
QString prefixOf(const QWidget* control)
{
    return control->objectName().left(3).toLower();
}

// What follows the three-letter prefix is the column name, with its case kept: "txtNome" binds
// column "Nome".
QString columnOf(const QWidget* control)
{
    return control->objectName().mid(3);
}

// Column types whose stored decimal point is shown as a comma.
bool isDecimal(int type)
{
    return type == FieldType::Double || type == FieldType::Single || type == FieldType::Currency
        || type == FieldType::Decimal || type == FieldType::Numeric;
}

// Wide-character text types; only these give a line edit a maximum length.
bool isText(int type)
{
    return type == FieldType::VarWChar || type == FieldType::LongVarWChar;
}

// The column types whose text takes a decimal point on the forms that ask for it
// (currency, decimal, double, long, numeric).
bool takesDecimalPoint(int type)
{
    return type == FieldType::Currency || type == FieldType::Decimal || type == FieldType::Double
        || type == FieldType::Integer || type == FieldType::Numeric;
}

// How a column's value reads in a text box or a label.
QString shownText(const QVariant& value, int type)
{
    // Null gives empty text whatever the type, so a null date or number shows as a blank box.
    if (platform::text::isNull(value))
        return QString();
    if (type == FieldType::Date)
        return platform::text::italianDateText(value);
    // Stored 12.5 reads "12,5"; writeControl turns the comma back into a point only for forms
    // whose description sets decimalPoint.
    if (isDecimal(type))
        return value.toString().replace(QLatin1Char('.'), QLatin1Char(','));
    return value.toString();
}

// Runs one step of a procedure whose failures are skipped.
void skipping(const std::function<void()>& step)
{
    // Only std::exception is caught here; any other exception still leaves the procedure.
    try {
        step();
    } catch (const std::exception&) {
        // The procedure goes on with its next step, as the form's procedures do.
    }
}

// Message texts placed ahead of the exception's own text; each call adds a trailing carriage
// return.
const QString kLoadError = QStringLiteral("Si è verificato un errore durante l'apertura del recordset");
const QString kDisplayError = QStringLiteral("Si è verificato un errore nella sub aggiornaVideo");
const QString kSaveError = QStringLiteral("Errore durante il salvataggio!");
const QString kDeleteError =
    QStringLiteral("Si è verificato un errore durante l'eliminazione del record selezionato");

// Used both for a refused write and for a failing afterSave.
platform::ui::ErrorBox saveErrorBox()
{
    return {.text = kSaveError + QLatin1Char('\r'), .title = QStringLiteral("errore Salvataggio")};
}

// One toolbar entry. key becomes the action's object name and data and is what
// BarraBase_ButtonClick compares; caption is the text under the icon.
struct ToolbarButton {
    const char* key;
    const char* caption;
    const char* tooltip;
    QStyle::StandardPixmap icon;
};

// Keys and tooltips as the record forms store them; a null key is a separator.
const ToolbarButton kButtons[20] = {
    {"Nuovo", "Nuovo", "Inserisci nuova anagrafica", QStyle::SP_FileIcon},
    {"Apri", "Modifica", "Modifica l'anagrafica selezionata", QStyle::SP_DialogOpenButton},
    {nullptr, nullptr, nullptr, QStyle::SP_CustomBase},
    {"Salva", "Salva", "Salva Modifiche", QStyle::SP_DialogSaveButton},
    {"Annulla", "Annulla", "Annulla Modifiche", QStyle::SP_DialogCancelButton},
    {nullptr, nullptr, nullptr, QStyle::SP_CustomBase},
    {"Trova", "Trova", "Trova Documento", QStyle::SP_FileDialogContentsView},
    {"Elimina", "Elimina", "Elimina anagrafica", QStyle::SP_TrashIcon},
    {"Taglia", "Taglia", "Taglia", QStyle::SP_DialogResetButton},
    {"Stampa", "Stampa", "Stampa il documento", QStyle::SP_FileDialogDetailedView},
    {nullptr, nullptr, nullptr, QStyle::SP_CustomBase},
    {"primo", "Primo", "Vai al primo record", QStyle::SP_MediaSkipBackward},
    {"indietro", "Precedente", "Vai al record precedente", QStyle::SP_MediaSeekBackward},
    {"avanti", "Successivo", "Vai al record successivo", QStyle::SP_MediaSeekForward},
    {"ultimo", "Ultimo", "Vai all'ultimo record", QStyle::SP_MediaSkipForward},
    {nullptr, nullptr, nullptr, QStyle::SP_CustomBase},
    {"cerca", "Cerca", "Ricerca mirata", QStyle::SP_FileDialogInfoView},
    {"configura", "Configura", "Salva Parametri Visualizzazione", QStyle::SP_FileDialogListView},
    {nullptr, nullptr, nullptr, QStyle::SP_CustomBase},
    {"Chiudi", "Chiudi", "Chiudi Finestra", QStyle::SP_DialogCloseButton},
};

} // namespace

// Side-bar help: the title, followed by the shortcuts that handleKey and eventFilter act on,
// separated by carriage returns.
QString registryHelpText(const QString& title)
{
    return title + QStringLiteral(" \rtasti di scelta rapida.\r\rINS = Nuovo record\rCtrl+INS = Modifica\r"
                                  "CANC = Elimina\rF12 = Salva\rF2 = elenco\rESC = Annulla modifiche");
}

// One entry per action in toolbar order, with an empty string for each separator, so list
// positions match the toolbar's actions. It is built once, on the first call.
const QStringList& RecordForm::toolbarKeys()
{
    static const QStringList keys = [] {
        QStringList list;
        for (const ToolbarButton& b : kButtons)
            list.append(b.key ? QString::fromLatin1(b.key) : QString());
        return list;
    }();
    return keys;
}

// Only widgets are built here; no data is read until load runs.
RecordForm::RecordForm(RecordFormDescription description, QWidget* parent)
    : QWidget(parent), m_description(std::move(description))
{
    setWindowTitle(m_description.caption);
    // A box this form shows without a title carries its module's.
    platform::ui::setBoxTitle(this, valori().titolo);

    // Zero margins and spacing put the toolbar and the status bar flush against the window's
    // edges.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    buildToolbar();
    layout->addWidget(m_barraBase);

    auto* body = new QHBoxLayout;
    body->setContentsMargins(6, 6, 6, 6);
    // The side bar has a fixed width of 210 pixels; the tab column takes the rest (stretch 1).
    m_menuBar = new BarraLink(this);
    m_menuBar->setObjectName(QStringLiteral("MenuBar"));
    m_menuBar->setFixedWidth(210);
    body->addWidget(m_menuBar);

    auto* right = new QVBoxLayout;
    m_tab1 = new QTabWidget(this);
    m_tab1->setObjectName(QStringLiteral("Tab1"));
    right->addWidget(m_tab1, 1);
    // m_bottomRow is kept so that addBottomButton can add buttons after the cancel button.
    auto* bottom = m_bottomRow = new QHBoxLayout;
    // Its name makes it an eti control for column "Id", so aggiornaVideo fills it when the
    // recordset has that field. Nuovo clears it, and writeRecord adds a new row when Val of its
    // text is 0.
    m_etiId = new QLabel(QStringLiteral("0"), this);
    m_etiId->setObjectName(QStringLiteral("EtiId"));
    m_etiId->setToolTip(QStringLiteral("Identificativo del record"));
    bottom->addWidget(m_etiId);
    bottom->addStretch();
    m_cmAnnulla = new QPushButton(QStringLiteral("Annulla"), this);
    m_cmAnnulla->setObjectName(QStringLiteral("CmAnnulla"));
    m_cmAnnulla->setAutoDefault(false);
    // A slot cannot pass errors on, so a failing Annulla is shown here.
    connect(m_cmAnnulla, &QPushButton::clicked, this, [this] {
        try {
            Annulla();
        } catch (const std::exception& e) {
            platform::ui::showError(e, {}, this);
        }
    });
    bottom->addWidget(m_cmAnnulla);
    right->addLayout(bottom);
    body->addLayout(right, 1);
    layout->addLayout(body, 1);

    m_statusBar = new QStatusBar(this);
    m_statusBar->setObjectName(QStringLiteral("StatusBar"));
    m_statusBar->setSizeGripEnabled(false);
    m_panel1 = new QLabel(this);
    m_panel1->setObjectName(QStringLiteral("Panel1"));
    m_statusBar->addWidget(m_panel1, 1);
    layout->addWidget(m_statusBar);

    // Started only at the end of load, and stopped when a close is accepted or the host's close
    // flag is acted on.
    m_timer1 = new QTimer(this);
    m_timer1->setObjectName(QStringLiteral("Timer1"));
    m_timer1->setInterval(kCloseFlagInterval);
    connect(m_timer1, &QTimer::timeout, this, [this] { Timer1_Timer(); });
    // A click on a side-bar item opens that item's link on the current record.
    connect(m_menuBar, &BarraLink::ItemClick, this, [this](const QString& key) { openLink(key); });
}

RecordForm::~RecordForm()
{
    // Removes the application-wide filter that load installs.
    qApp->removeEventFilter(this);
}

void RecordForm::buildToolbar()
{
    m_barraBase = new QToolBar(this);
    m_barraBase->setObjectName(QStringLiteral("BarraBase"));
    m_barraBase->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_barraBase->setIconSize(QSize(22, 22));
    // Separators are added as actions too, so action positions match toolbarKeys.
    for (const ToolbarButton& b : kButtons) {
        if (!b.key) {
            m_barraBase->addSeparator();
            continue;
        }
        QAction* action = m_barraBase->addAction(style()->standardIcon(b.icon), QString::fromUtf8(b.caption));
        const QString key = QString::fromLatin1(b.key);
        action->setObjectName(key);
        action->setData(key);
        action->setToolTip(QString::fromUtf8(b.tooltip));
        connect(action, &QAction::triggered, this, [this, key] { BarraBase_ButtonClick(key); });
    }
}

// One-based: button(1) is "Nuovo" and button(3) is a separator. An index outside the list gives
// null through QList::value.
QAction* RecordForm::button(int index) const
{
    return m_barraBase->actions().value(index - 1);
}

void RecordForm::addBottomButton(QPushButton* button)
{
    button->setAutoDefault(false);
    // Placed after the stretch and the cancel button, at the right end of the bottom row.
    m_bottomRow->addWidget(button);
}

QString RecordForm::statusText() const { return m_panel1->text(); }
void RecordForm::setStatusText(const QString& text) { m_panel1->setText(text); }

// Nonzero while a new or modified record is being edited; Nuovo and Modifica set it to 1.
bool RecordForm::editing() const { return valori().modifica != 0; }

QList<QWidget*> RecordForm::boundControls() const
{
    QList<QWidget*> controls;
    // Every descendant is searched, nested ones too; the findChildren order is the order in which
    // controls are shown and written.
    for (QWidget* control : findChildren<QWidget*>()) {
        // Controls of a dialog the form owns belong to that dialog.
        if (control->window() != this)
            continue;
        // A control the form shows and saves itself (a password: never its stored value).
        const QVariant bound = control->property("Bound");
        // Only an explicit false excludes a control; a control without the property binds.
        if (bound.isValid() && !bound.toBool())
            continue;
        const QString prefix = prefixOf(control);
        // eti labels are listed so that they are shown, but writeControl skips them.
        if (prefix == QLatin1String("txt") || prefix == QLatin1String("cmb") || prefix == QLatin1String("chk")
            || prefix == QLatin1String("eti"))
            controls.append(control);
    }
    return controls;
}

// ---------------------------------------------------------------- load

void RecordForm::load()
{
    qApp->installEventFilter(this); // the form sees the keys before its controls
    // A failing step shows the load error and the load goes on with its next step; aggiornaVideo
    // reports its own errors.
    const auto step = [this](const std::function<void()>& work) {
        try {
            work();
        } catch (const std::exception& e) {
            platform::ui::showError(e, {.text = kLoadError + QLatin1Char('\r')}, this);
        }
    };
    centre();
    // The form opens in browse mode whatever the flag held before.
    valori().modifica = 0;
    step([this] { enableControls(); });
    m_tab1->setCurrentIndex(0);
    step([this] { prepareLoad(); });
    step([this] { openRecordset(); });
    step([this] { fillLists(); });
    aggiornaVideo();
    // The count of rows opened, or 0 when no recordset could be opened.
    setStatusText(QStringLiteral("Totale record selezionati ")
                  + QString::number(m_recordset ? m_recordset->recordCount() : 0));
    step([this] {
        fillSideBar();
        host().SetupMenu(m_menuBar);
    });
    m_timer1->start();
}

// In the middle of the screen, at the size the form gave itself (or its layout's).
void RecordForm::centre()
{
    // Only a form that has not been sized yet takes its layout's size hint.
    if (!testAttribute(Qt::WA_Resized))
        adjustSize();
    platform::ui::fitOnScreen(this);
}

void RecordForm::openRecordset()
{
    LibraryValues& v = valori();
    platform::host::Applicazione& h = host();
    // A positive Codice opens just that record. A whole value is passed as an integer, so "12"
    // looks up 12 and not 12.0, while "12.5" is passed as a double.
    const double codice = Val(v.Codice);
    if (codice > 0) {
        const qlonglong whole = static_cast<qlonglong>(codice);
        m_recordset = openRecordById(h, m_description.table,
                                     double(whole) == codice ? QVariant(whole) : QVariant(codice));
        return;
    }
    // Otherwise Parametri and Codice go to openRecordsContaining, and the title names them, for
    // example "..:: Nome -> Rossi ::..".
    if (!v.Parametri.isEmpty()) {
        m_recordset = openRecordsContaining(h, m_description.table, v.Parametri, v.Codice);
        setWindowTitle(QStringLiteral("..:: ") + v.Parametri + QStringLiteral(" -> ") + v.Codice
                       + QStringLiteral(" ::.."));
    } else {
        m_recordset = openAllRecords(h, m_description.table);
    }
    // With both a search field and an answer, the cursor moves to the matching row, searching from
    // the first row.
    if (!v.CampoRicerca.isEmpty() && !v.Risposta.isEmpty()) {
        m_recordset->moveFirst();
        m_recordset->find(v.CampoRicerca, platform::db::Compare::Equal, v.Risposta);
    }
}

// ---------------------------------------------------------------- display

void RecordForm::aggiornaVideo()
{
    if (!m_recordset)
        return; // the load could not open it, and said so
    // Forms that need rows show nothing on an empty selection, so the controls keep what they
    // held.
    if (m_description.displayNeedsRows && m_recordset->isEmpty())
        return;
    // Each control is its own step, so one failure is reported alone. With displayGoesOnAfterError
    // the remaining steps still run; otherwise the first error ends the display.
    QList<std::function<void()>> steps;
    steps.append([this] { displayStarts(); });
    for (QWidget* control : boundControls())
        steps.append([this, control] { showControl(control); });
    // Hands the shown row's search field back to the caller in Risposta, in display form (Italian
    // dates, decimal comma).
    steps.append([this] {
        LibraryValues& v = valori();
        if (!v.CampoRicerca.isEmpty() && m_recordset->hasField(v.CampoRicerca))
            v.Risposta = shownText(m_recordset->value(v.CampoRicerca), m_recordset->field(v.CampoRicerca).type);
    });
    steps.append([this] { displayEnds(); });
    for (const auto& step : steps) {
        try {
            step();
        } catch (const std::exception& e) {
            platform::ui::showError(e, {.text = kDisplayError + QLatin1Char('\r'), .icon = Icon::Information}, this);
            if (!m_description.displayGoesOnAfterError)
                return;
        }
    }
}

void RecordForm::showControl(QWidget* control)
{
    // A column the recordset lacks, or a widget whose type does not match its prefix, leaves the
    // control untouched.
    const QString column = columnOf(control);
    if (!m_recordset->hasField(column))
        return;
    const ColumnInfo& info = m_recordset->field(column);
    const QVariant value = m_recordset->value(column);
    const QString prefix = prefixOf(control);
    if (prefix == QLatin1String("txt")) {
        auto* box = qobject_cast<QLineEdit*>(control);
        if (!box)
            return;
        // The column's size becomes the maximum length, so typed text cannot exceed what a text
        // column holds.
        if (isText(info.type) && info.size > 0)
            box->setMaxLength(info.size);
        box->setText(shownText(value, info.type));
    } else if (prefix == QLatin1String("cmb")) {
        auto* box = qobject_cast<QComboBox*>(control);
        if (!box)
            return;
        // An editable combo shows any value. A fixed combo selects the matching item
        // case-insensitively, or no item (-1) when the value is null or findText finds no match.
        if (box->isEditable())
            box->setCurrentText(shownText(value, info.type));
        else
            box->setCurrentIndex(platform::text::isNull(value)
                                     ? -1
                                     : box->findText(shownText(value, info.type), Qt::MatchFixedString));
    } else if (prefix == QLatin1String("chk")) {
        // writeControl stores this box as 1 or 0.
        if (auto* box = qobject_cast<QCheckBox*>(control))
            box->setChecked(platform::text::readYesNo(value));
    } else if (auto* label = qobject_cast<QLabel*>(control)) {
        label->setText(shownText(value, info.type));
    }
}

// ---------------------------------------------------------------- editing

void RecordForm::Nuovo()
{
    // Editing starts before the steps run, and each step is skipped on failure; the cleared id
    // label then makes writeRecord add a row.
    valori().modifica = 1;
    // The mark travels with this edit's write transaction; every new edit gets a new mark.
    m_saveMark = platform::db::SaveMark::fresh();
    skipping([this] { enableControls(); });
    skipping([this] { clearFields(); });
    m_etiId->clear();
    skipping([this] { prepareNew(); });
}

void RecordForm::Modifica()
{
    // A refusal leaves the form in browse mode. Unlike in Nuovo, failures here reach the caller.
    if (!mayModify())
        return;
    valori().modifica = 1;
    m_saveMark = platform::db::SaveMark::fresh();
    enableControls();
    prepareModify();
}

void RecordForm::Salva()
{
    // A false result stops the save with the form still in editing.
    if (!checkBeforeSave())
        return;
    // checkMandatory's result: negative refuses the save, zero saves at once, and a positive count
    // asks first; 2 shows "( 2 )" with No as the default.
    const int unfilled = checkMandatory();
    if (unfilled < 0) {
        platform::ui::MsgBox(mandatoryRefusalText(), Button::Ok, Icon::Critical, QStringLiteral("Campi obbligatori non compilati"), {},
                             this);
        return;
    }
    if (unfilled > 0
        && platform::ui::MsgBox(QStringLiteral("Alcuni campi di natura importante se pur non obbligatori risultano "
                                               "non compilati ( ")
                                    + QString::number(unfilled)
                                    + QStringLiteral(" ) \rSi desidera procedere comunque?"),
                                Button::Yes | Button::No, Icon::Exclamation, QStringLiteral("Conferma"), Button::No,
                                this)
               != Button::Yes)
        return;

    // Cleared before the write so that enableControls afterwards puts the form in browse mode; a
    // failure sets it back to 1.
    valori().modifica = 0;
    bool written = false;
    try {
        // written becomes true once rs.update has run, so a failure after it (completeSave or
        // commit) makes the form read the rows again.
        writeRecord(written);
    } catch (const std::exception& e) {
        // A refused write keeps the form in editing with what was typed.
        if (m_recordset && m_recordset->editing())
            m_recordset->cancelUpdate();
        const auto* error = dynamic_cast<const platform::Error*>(&e);
        if (error && error->number() == platform::db::kAlreadySaved) {
            // A Save whose answer was lost, found stored meanwhile: it is saved.
            resynchronise();
            platform::ui::MsgBox(QStringLiteral("Il record risulta già salvato: non è stato salvato una seconda volta."),
                                 Button::Ok, Icon::Information, QStringLiteral("Salvataggio"), {}, this);
            skipping([this] { enableControls(); });
            aggiornaVideo();
            return;
        }
        if (written)
            resynchronise();
        valori().modifica = 1;
        platform::ui::showError(e, saveErrorBox(), this);
        skipping([this] { enableControls(); });
        return;
    }
    // The row is already committed, so an afterSave error is only shown and the form stays in
    // browse mode.
    try {
        afterSave();
    } catch (const std::exception& e) {
        platform::ui::showError(e, saveErrorBox(), this);
    }
    skipping([this] { enableControls(); });
    aggiornaVideo();
}

QString RecordForm::mandatoryRefusalText() const
{
    // The message shown when checkMandatory returns a negative value.
    return QStringLiteral("Attenzione!: i campi evidenziati in rosso devono essere compilati.");
}

void RecordForm::writeRecord(bool& written)
{
    // These checks come before Ended exists, so saveEnded is not told of a save that never reached
    // its transaction.
    if (!m_recordset)
        throw platform::objectNotSet();
    Recordset& rs = *m_recordset;
    platform::host::Applicazione& h = host();
    const platform::db::ConnectionPtr company = h.companyConnection();
    if (!company)
        throw platform::objectNotSet();
    // Declared before the transaction: told after it has ended, either way.
    const struct Ended {
        RecordForm& form;
        ~Ended() { form.saveEnded(); }
    } ended{*this};
    // Opened with the write lock taken at its start and this edit's save mark.
    platform::db::Transaction transaction(*company, platform::db::Transaction::WriteLock::AtStart, m_saveMark);
    // A zero id label means a new row is added; otherwise the current row is edited in place.
    const bool added = Val(m_etiId->text()) == 0;
    if (added)
        rs.addNew();
    for (QWidget* control : boundControls())
        writeControl(control);
    // Audit columns, when present, get the save time (the date alone with auditDateOnly) and the
    // user.
    if (rs.hasField(QStringLiteral("iddata")))
        rs.setValue(QStringLiteral("iddata"), m_description.auditDateOnly ? QVariant(platform::clock::today())
                                                                           : QVariant(platform::clock::now()));
    if (rs.hasField(QStringLiteral("idoperatore")))
        rs.setValue(QStringLiteral("idoperatore"), h.user());
    // Runs after the bound fields and audit columns are set, so it sees and can change them before
    // update.
    prepareUpdate(rs, added);
    rs.update();
    written = true;
    // Runs after update inside the same transaction, so its writes are committed together with the
    // row.
    completeSave(rs, added);
    transaction.commit();
}

void RecordForm::writeControl(QWidget* control)
{
    Recordset& rs = *m_recordset;
    const QString column = columnOf(control);
    const QString prefix = prefixOf(control);
    // Labels are never written, and a column missing from the recordset is skipped.
    if (prefix == QLatin1String("eti") || !rs.hasField(column))
        return;
    const int type = rs.field(column).type;
    if (prefix == QLatin1String("txt")) {
        auto* box = qobject_cast<QLineEdit*>(control);
        if (!box)
            return;
        // An empty box stores null rather than empty text.
        if (box->text().isEmpty()) {
            rs.setValue(column, QVariant());
            return;
        }
        QString text = box->text().trimmed();
        if (type == FieldType::Date && !text.isEmpty()) {
            // The recordset reads text dates as ISO or month first: the day-first
            // text becomes a date here.
            const std::optional<QDate> day = platform::text::readItalianDate(text);
            // An unreadable date throws a type mismatch carrying invalidDateText's message, which
            // ends the whole save.
            if (!day)
                throw platform::Error(platform::Error::TypeMismatch, invalidDateText(box));
            rs.setValue(column, *day);
            return;
        }
        // With decimalPoint set, "12,5" is written as "12.5" for these types.
        if (m_description.decimalPoint && takesDecimalPoint(type))
            text.replace(QLatin1Char(','), QLatin1Char('.'));
        rs.setValue(column, text);
    } else if (prefix == QLatin1String("cmb")) {
        if (auto* box = qobject_cast<QComboBox*>(control))
            rs.setValue(column, box->currentText().isEmpty() ? QVariant() : QVariant(box->currentText()));
    } else if (prefix == QLatin1String("chk")) {
        if (auto* box = qobject_cast<QCheckBox*>(control))
            rs.setValue(column, box->isChecked() ? 1 : 0);
    }
}

// After a write the database undid, the snapshot holds what is not stored: read
// it again and come back to the row that was shown.
void RecordForm::resynchronise()
{
    skipping([this] {
        QVariant id;
        // The id is kept only while the cursor is on a row (absolutePosition above 0). After
        // requery the cursor returns to that id, or to the first row if the id is gone.
        if (m_recordset->absolutePosition() > 0 && m_recordset->hasField(QStringLiteral("id")))
            id = m_recordset->value(QStringLiteral("id"));
        m_recordset->requery();
        m_recordset->moveFirst();
        if (id.isValid() && !m_recordset->find(QStringLiteral("id"), platform::db::Compare::Equal, id))
            m_recordset->moveFirst();
    });
}

void RecordForm::Annulla()
{
    // Outside editing nothing happens, so Esc in browse mode asks nothing.
    if (!editing())
        return;
    if (platform::ui::MsgBox(QStringLiteral("Confermi l'annullamento delle modifiche?"), Button::Yes | Button::No,
                             Icon::Information, QStringLiteral("Richiesta"), Button::No, this)
        != Button::Yes)
        return;
    // cancelAccepted runs while the form is still in editing, before the flag is cleared and the
    // display is refreshed.
    cancelAccepted();
    valori().modifica = 0;
    enableControls();
    // A new record in an empty selection leaves nothing to show.
    if (m_recordset && m_recordset->isEmpty())
        emptyForm();
    else
        aggiornaVideo();
}

void RecordForm::Elimina()
{
    // A refusal from VerificaEliminabilita ends the delete before any question is asked.
    if (!VerificaEliminabilita())
        return;
    if (platform::ui::MsgBox(QStringLiteral("Confermi l'eliminazione?"), Button::Yes | Button::No, Icon::Information,
                             QStringLiteral("Elimina"), Button::No, this)
        != Button::Yes)
        return;
    bool deleted = false;
    try {
        if (!m_recordset)
            throw platform::objectNotSet();
        const platform::db::ConnectionPtr company = host().companyConnection();
        if (!company)
            throw platform::objectNotSet();
        {
            // Related rows and the current row are deleted in one transaction.
            platform::db::Transaction transaction(*company);
            deleteRelated();
            m_recordset->deleteCurrent();
            deleted = true;
            transaction.commit();
        }
        // After a delete the previous row is shown, or the first row when the deleted row was the
        // first.
        if (m_recordset->isEmpty()) {
            emptyForm();
            return;
        }
        m_recordset->movePrevious();
        if (m_recordset->bof())
            m_recordset->moveFirst();
    } catch (const std::exception& e) {
        // When the delete had already run, the rows are read again before the error is shown.
        if (deleted)
            resynchronise();
        platform::ui::showError(e, {.text = kDeleteError + QLatin1Char('\r')}, this);
        return;
    }
    aggiornaVideo();
}

// No row is left to show: the fields are cleared and the caller gets no record back.
void RecordForm::emptyForm()
{
    skipping([this] { clearFields(); });
    LibraryValues& v = valori();
    // Risposta is cleared only when the search field exists, matching where aggiornaVideo sets it.
    if (!v.CampoRicerca.isEmpty() && m_recordset && m_recordset->hasField(v.CampoRicerca))
        v.Risposta.clear();
    skipping([this] { displayEnds(); });
}

// ---------------------------------------------------------------- navigation

void RecordForm::moveRecordset(void (Recordset::*step)())
{
    // A missing recordset or a failing move leaves the cursor where it was.
    if (m_recordset)
        skipping([this, step] { ((*m_recordset).*step)(); });
}

void RecordForm::Primo()
{
    moveRecordset(&Recordset::moveFirst);
    aggiornaVideo();
}

void RecordForm::Indietro()
{
    moveRecordset(&Recordset::movePrevious);
    // Stepping back past the first row lands on the first row; Avanti likewise lands on the last
    // row.
    if (m_recordset && m_recordset->bof())
        moveRecordset(&Recordset::moveFirst);
    aggiornaVideo();
}

void RecordForm::Avanti()
{
    moveRecordset(&Recordset::moveNext);
    if (m_recordset && m_recordset->eof())
        moveRecordset(&Recordset::moveLast);
    aggiornaVideo();
}

void RecordForm::Ultimo()
{
    moveRecordset(&Recordset::moveLast);
    aggiornaVideo();
}

// ---------------------------------------------------------------- search

void RecordForm::AttivaRicerca()
{
    try {
        platform::host::Applicazione& h = host();
        if (!m_recordset)
            throw platform::objectNotSet();
        const platform::db::RecordsetPtr views = openSavedViews(h);
        const platform::db::RecordsetPtr operators = openOperators(h);
        platform::search::SearchWindowObject window =
            platform::search::createSearchWindow(platform::plugin::binFolderOf(h));
        platform::search::RicercaInterface& ricerca = *window.window;
        ricerca.setUser(h.user());
        // Without a searchModulo in the description, the module code comes from
        // valori().CodiceStampa.
        ricerca.setModulo(m_description.searchModulo.isEmpty() ? valori().CodiceStampa : m_description.searchModulo);
        ricerca.setCaption(m_description.searchCaption);
        // The search works on the form's own recordset, with its filter removed.
        m_recordset->clearFilter();
        ricerca.setRecordset(m_recordset);
        ricerca.setRecordsetOperatori(operators);
        ricerca.setRecordsetViste(views);
        ricerca.setCampoRicerca(QStringLiteral("id"));
        ricerca.setPercorsoPers(platform::paths::withTrailingSeparator(
            platform::paths::join(h.percorso(), QStringLiteral("pers"))));
        ricerca.setPercorso(h.percorso());
        ricerca.setStatusBar(1);
        ricerca.setToolbar(1);
        ricerca.setFilterBar(1);
        ricerca.setWindowsState(m_description.searchWindowsState);
        ricerca.Ricerca();
        const QString risposta = ricerca.Risposta();
        // The window object is released before the cursor moves.
        window.object.reset();
        // An answer whose value is not positive means no choice was made: the cursor stays put and
        // the display is not refreshed.
        if (Val(risposta) <= 0)
            return;
        // From the first row: the chosen row may lie before the one shown.
        m_recordset->moveFirst();
        m_recordset->find(QStringLiteral("id"), platform::db::Compare::Equal, risposta);
    } catch (const std::exception& e) {
        const QString& sentence = m_description.searchErrorText;
        // An empty searchErrorText shows the exception's message alone.
        platform::ui::showError(e, {.text = sentence.isEmpty() ? QString() : sentence + QLatin1Char('\r')}, this);
        return;
    }
    aggiornaVideo();
}

// ---------------------------------------------------------------- commands

void RecordForm::BarraBase_ButtonClick(const QString& key)
{
    // Keys compare case-insensitively. Trova, Taglia and configura have no branch here and do
    // nothing.
    const auto is = [&key](const char* name) { return key.compare(QLatin1String(name), Qt::CaseInsensitive) == 0; };
    try {
        if (is("nuovo")) {
            Nuovo();
        } else if (is("apri")) {
            Modifica();
        } else if (is("Salva")) {
            toolbarSave();
        } else if (is("annulla")) {
            Annulla();
        } else if (is("elimina")) {
            Elimina();
        } else if (is("stampa")) {
            Stampa();
        } else if (is("primo") || is("indietro") || is("avanti") || is("ultimo")) {
            // The fields are cleared before a move, so a display that fails or shows nothing
            // leaves no values of the previous row.
            skipping([this] { clearFields(); });
            if (is("primo"))
                Primo();
            else if (is("indietro"))
                Indietro();
            else if (is("avanti"))
                Avanti();
            else
                Ultimo();
        } else if (is("cerca")) {
            AttivaRicerca();
        } else if (is("chiudi")) {
            close();
        }
    } catch (const std::exception& e) {
        platform::ui::showError(e, {}, this);
    }
}

bool RecordForm::handleKey(int key, Qt::KeyboardModifiers modifiers)
{
    // While editing only F12 acts (save). Otherwise Ins adds, Ctrl+Ins modifies, Del deletes and
    // F2 searches, each only with the user's right. False lets the key reach the control.
    const platform::host::Applicazione& h = host();
    // The keypad modifier is ignored, so Ctrl with the keypad Ins counts as Ctrl alone; Ctrl+Shift
    // does not.
    const bool ctrlAlone = (modifiers & ~Qt::KeypadModifier) == Qt::ControlModifier;
    if (editing()) {
        if (key != Qt::Key_F12)
            return false;
        Salva();
        return true;
    }
    switch (key) {
    case Qt::Key_Insert:
        if (ctrlAlone) {
            if (!h.UserModifica())
                return false;
            Modifica();
        } else {
            if (!h.UserInserimento())
                return false;
            Nuovo();
        }
        return true;
    case Qt::Key_Delete:
        if (!h.UserCancellazione())
            return false;
        Elimina();
        return true;
    case Qt::Key_F2:
        if (!h.UserRicerca())
            return false;
        AttivaRicerca();
        return true;
    default:
        return false;
    }
}

bool RecordForm::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease)
        return QWidget::eventFilter(watched, event);
    auto* widget = qobject_cast<QWidget*>(watched);
    // Keys in other windows, including dialogs this form opens, pass through untouched.
    if (!widget || widget->window() != this)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    // Auto-repeat is ignored, so holding a key runs its command once.
    if (key->isAutoRepeat())
        return false;
    try {
        // Esc presses the cancel button; it never closes the form.
        if (type == QEvent::KeyPress && key->key() == Qt::Key_Escape) {
            m_cmAnnulla->click();
            return true;
        }
        // The commands act when the key is released, with the modifiers held when
        // it was pressed: Ctrl let go before Ins still means Ctrl+Ins.
        if (type == QEvent::KeyPress) {
            m_pressModifiers.insert(key->key(), key->modifiers());
            return false;
        }
        // A release with no recorded press uses the modifiers held at release.
        const Qt::KeyboardModifiers modifiers = m_pressModifiers.value(key->key(), key->modifiers());
        m_pressModifiers.remove(key->key());
        return handleKey(key->key(), modifiers);
    } catch (const std::exception& e) {
        platform::ui::showError(e, {}, this);
        return true;
    }
    return false;
}

void RecordForm::Timer1_Timer()
{
    try {
        // Nothing happens until the host says to close windows; a failing query is treated as no.
        if (!host().ChiudiFinestre())
            return;
    } catch (const std::exception&) {
        return;
    }
    // A dialog of this form still open is closed first; the form follows at the next tick.
    QWidget* modal = QApplication::activeModalWidget();
    // An open modal dialog inside this form is closed first; the timer keeps running for the next
    // tick.
    if (modal && modal != this && isAncestorOf(modal)) {
        modal->close();
        return;
    }
    m_timer1->stop();
    // Cleared before close so that closeEvent does not ask about an unsaved edit.
    valori().modifica = 0;
    close();
}

void RecordForm::closeEvent(QCloseEvent* event)
{
    // While editing, the description either refuses the close or asks, with No as the default; Yes
    // drops the edit.
    if (editing()) {
        const QString title = m_description.closeTitle;
        const QString text = m_description.closeText;
        if (m_description.closeWhileEditing == RecordFormDescription::CloseWhileEditing::Refuse) {
            platform::ui::MsgBox(text, Button::Ok, Icon::Exclamation, title, {}, this);
            event->ignore();
            return;
        }
        if (platform::ui::MsgBox(text, Button::Yes | Button::No, Icon::Exclamation, title, Button::No, this)
            != Button::Yes) {
            event->ignore();
            return;
        }
        valori().modifica = 0;
    }
    // Whenever a close is accepted, the timer stops polling.
    m_timer1->stop();
    event->accept();
}

// ---------------------------------------------------------------- helpers

void RecordForm::clearFields() { PulisciCampi(this); }
// Negative means mandatory fields are empty; a positive value counts important fields left empty.
int RecordForm::checkMandatory() { return VerificaCampiObbligatori(this); }
void RecordForm::enableControls() { AbilitaControlli(m_barraBase, this); }
void RecordForm::fillSideBar() { CaricaBarraLink(m_menuBar, m_description.helpText); }
// The extra argument is empty, so the link does not open its module as a modal window.
void RecordForm::openLink(const QString& key) { CaricaEstensioniLink(key, m_etiId, m_recordset, QString()); }

} // namespace frame
