#pragma once
// The record form of the registry modules (customers, operators, concessionaires,
// parameters): one record of one company table at a time, with the toolbar
// BarraBase, the keyboard, the edit state, the display and save by control name,
// navigation, the search window, the quick-link side bar MenuBar, the status bar
// StatusBar and the close-flag timer Timer1.
//
// Using it. A module's form derives from RecordForm, passes its description, puts
// its bound controls on the tab control Tab1 (or anywhere inside the form) and
// calls load() as the last statement of its constructor; it overrides the hooks
// for what its own rules add. Configura::Start shows the form (modal for Modale
// "1"): the form adds no event loop of its own.
//
//   class FrmClienti : public frame::RecordForm {
//   public:
//       FrmClienti() : RecordForm(description())
//       {
//           auto* page = new QWidget;
//           Tab1()->addTab(page, QStringLiteral("Anagafica Cliente"));
//           ...  // txtCognome, txtNome, CmbTipoDocumento, ...
//           load();
//       }
//   protected:
//       void displayStarts() override { setStatusText(...); }
//   };
//
// Binding. A control is bound to the column named by its objectName less the
// first three letters; the prefix (ignoring case) says how:
//   "txt" QLineEdit  shown: the value, "" for Null, dates dd/MM/yyyy, decimals with
//                    a comma; MaxLength = the column's defined size (text columns).
//                    saved: no text -> Null; otherwise the text trimmed (blanks
//                    only -> ""); a date column takes the day-first text as a
//                    date (a text that is no date refuses the write, error 13);
//                    with decimalPoint a numeric column gets "," -> ".".
//   "cmb" QComboBox  shown: editable -> the text; a list -> the entry of that text
//                    (none for Null). saved: empty text -> Null, else as typed.
//   "chk" QCheckBox  shown: checked when the column is true. saved: 0 or 1.
//   "Eti" QLabel     shown: the value (EtiId shows id). Not saved.
// Controls whose column the recordset lacks are left alone, and so is a control
// whose dynamic property "Bound" is false (the form shows and saves it itself).
// The dynamic property "Tag" ("Obbligatorio" / "required", ignoring case) marks
// a mandatory field.
//
// Values are bound, never pasted: Codice is the parsed number (Val), Parametri
// must name a column of the table, and the records found by CampoRicerca =
// Risposta or by the search's id are found by value.
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"

#include <QHash>
#include <QPointer>
#include <QString>
#include <QWidget>

class QAction;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QStatusBar;
class QTabWidget;
class QTimer;
class QToolBar;

namespace frame {

class BarraLink;

// The side bar's help text of the registry forms: the title, then the keys.
QString registryHelpText(const QString& title);

// What one record form is, for the points its module fixes.
struct RecordFormDescription {
    QString table;                  // the company table ("Clienti")
    QString caption;                // design caption ("..:: Anagrafica Clienti ::..")
    QString helpText;               // the side bar's help text, lines ended by "\r"
    QString searchModulo;           // the search window's Modulo; empty: CodiceStampa
    QString searchCaption;          // the search window's Caption
    int searchWindowsState = 1;
    QString searchErrorText;        // text before the search's "number - description"; empty: none
    bool auditDateOnly = false;     // iddata: today's date without time (else now)
    bool decimalPoint = false;      // text boxes on numeric columns: "," saved as "."
    bool displayGoesOnAfterError = false; // display: a box per failing step, then on
    bool displayNeedsRows = false;  // display: nothing at all on an empty selection

    // A close asked for while a record is being edited.
    enum class CloseWhileEditing { Ask, Refuse };
    CloseWhileEditing closeWhileEditing = CloseWhileEditing::Ask;
    QString closeTitle;             // Ask: Yes/No (exclamation, No default); Refuse: OK box
    QString closeText;
};

class RecordForm : public QWidget {
    Q_OBJECT

public:
    // The toolbar keys in button order (index 1 to 20; separators are empty).
    static const QStringList& toolbarKeys();

    explicit RecordForm(RecordFormDescription description, QWidget* parent = nullptr);
    ~RecordForm() override;

    const RecordFormDescription& description() const { return m_description; }

    // Form_Load: centres the form, clears the edit flag, enables the controls,
    // prepareLoad(), opens the recordset by the start values (Codice > 0: that id;
    // Parametri: the rows whose column contains Codice, caption "..:: Parametri ->
    // Codice ::.."; else all rows; then, without Codice, CampoRicerca = Risposta
    // found from the first row), fillLists(), the display, the status text
    // "Totale record selezionati N", the side bar and the host's SetupMenu, Timer1.
    // Each failing step shows the load's box and the load goes on.
    void load();

    // The operations of the record form, as the toolbar and the keys start them.
    void aggiornaVideo();           // shows the current row, writes Risposta
    void Nuovo();
    void Modifica();
    void Salva();                   // a refused write shows its box and stays in editing
    void Annulla();                 // asks; Yes shows the stored row again
    void Elimina();                 // asks; deleting the only row empties the form
    void Primo();
    void Indietro();
    void Avanti();
    void Ultimo();
    void AttivaRicerca();           // the search window on the form's rows
    virtual void Stampa() {}
    virtual bool VerificaEliminabilita() { return true; }
    // A toolbar button's key, compared ignoring case ("chiudi" closes the form).
    void BarraBase_ButtonClick(const QString& key);
    // Every Timer1 tick: the host's ChiudiFinestre closes the form without asking.
    void Timer1_Timer();

    bool editing() const;           // the library's edit flag is set
    platform::db::RecordsetPtr recordset() const { return m_recordset; }

    QToolBar* BarraBase() const { return m_barraBase; }
    QAction* button(int index) const; // 1 to 20
    BarraLink* MenuBar() const { return m_menuBar; }
    QTabWidget* Tab1() const { return m_tab1; }
    QLabel* EtiId() const { return m_etiId; }
    QPushButton* CmAnnulla() const { return m_cmAnnulla; }
    // A further button of the form, after CmAnnulla on the bottom row.
    void addBottomButton(QPushButton* button);
    QStatusBar* StatusBar() const { return m_statusBar; }
    QTimer* Timer1() const { return m_timer1; }
    QString statusText() const;
    void setStatusText(const QString& text);

protected:
    // Hooks for what each form's own rules add; the defaults do nothing.
    virtual void prepareLoad() {}      // load: initial values, before the recordset opens
    virtual void fillLists() {}        // load: lists, after the recordset opens
    virtual void displayStarts() {}    // display: first step (status text, caption)
    virtual void displayEnds() {}      // display: last step (caption, dependent lists)
    virtual void prepareNew() {}       // Nuovo: after the fields are cleared
    virtual bool mayModify() { return true; } // Modifica: before the edit flag is set
    virtual void prepareModify() {}    // Modifica: after the edit flag is set
    virtual void toolbarSave() { Salva(); } // the toolbar's "Salva" (F12 always calls Salva)
    virtual bool checkBeforeSave() { return true; } // Salva: before the mandatory check
    // Salva: the box's text when a mandatory field is empty (the form may say
    // what to do about a field it cannot fill by itself).
    virtual QString mandatoryRefusalText() const;
    // Salva: the row's values set, before its Update, in the same transaction.
    virtual void prepareUpdate(platform::db::Recordset& /*row*/, bool /*added*/) {}
    // Salva: after the row's Update, in the same transaction (a throw undoes both);
    // added: the row is a new one.
    virtual void completeSave(platform::db::Recordset& /*row*/, bool /*added*/) {}
    // Salva: the save's transaction has ended, committed or not; must not throw.
    virtual void saveEnded() noexcept {}
    virtual void afterSave() {}        // Salva: after the write, before the display
    virtual void cancelAccepted() {}   // Annulla: after Yes, before the display
    // Elimina: in the delete's transaction, before the row is deleted.
    virtual void deleteRelated() {}

    // The frame helpers this form uses (the concessionaires carry older variants).
    virtual void clearFields();        // PulisciCampi
    virtual int checkMandatory();      // VerificaCampiObbligatori
    virtual void enableControls();     // AbilitaControlli
    virtual void fillSideBar();        // CaricaBarraLink with the help text
    virtual void openLink(const QString& key); // CaricaEstensioniLink

    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildToolbar();
    void centre();
    void openRecordset();
    void showControl(QWidget* control);
    void writeControl(QWidget* control);
    void writeRecord(bool& written);
    void resynchronise();
    void emptyForm();
    void moveRecordset(void (platform::db::Recordset::*step)());
    bool handleKey(int key, Qt::KeyboardModifiers modifiers);
    QList<QWidget*> boundControls() const;

    QHash<int, Qt::KeyboardModifiers> m_pressModifiers; // by key, until its release

    RecordFormDescription m_description;
    platform::db::RecordsetPtr m_recordset;
    // The mark of the record being edited, for each of its Saves.
    platform::db::SaveMark m_saveMark;
    QToolBar* m_barraBase = nullptr;
    BarraLink* m_menuBar = nullptr;
    QTabWidget* m_tab1 = nullptr;
    QLabel* m_etiId = nullptr;
    QPushButton* m_cmAnnulla = nullptr;
    QHBoxLayout* m_bottomRow = nullptr;
    QStatusBar* m_statusBar = nullptr;
    QLabel* m_panel1 = nullptr;
    QTimer* m_timer1 = nullptr;
};

} // namespace frame
