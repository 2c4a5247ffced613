#pragma once
// "..:: Inserimento Vincita ::..": one winning paid out in the hall: the
// customer, the ticket, the dates, the amounts, the payment type, IBAN, bank,
// machine and the attached documents. The winnings list opens it modal, empty
// or on the winning whose id it puts in LabId before calling aggiornaVideo.
#include "modules/winnings/ModuloStampa.h"
#include "modules/winnings/SalvaVincita.h"

#include <QDialog>
#include <functional>
#include <QList>
#include <QSet>
#include <QString>
#include <QVariant>

#include <optional>

class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QTreeWidget;

namespace frame {
struct LibraryValues;
}
namespace platform::host {
class Applicazione;
}
namespace txttorricerca {
class TorRicerca;
}

namespace torvincite {

class FrmDocumenti1;

class FrmVincita : public QDialog {
    Q_OBJECT

public:
    FrmVincita(platform::host::Applicazione& host, frame::LibraryValues& values, QWidget* parent = nullptr);
    ~FrmVincita() override;

    // Shows the winning whose id stands in LabId.
    void aggiornaVideo();
    // Gives the host object to every "txe" control.
    void InizializzaTxe();
    // Fills the print work database, a fresh copy of the template, with the
    // customer's Clienti row and the winning as the form holds it, then closes
    // it; returns the number of customer rows (0 for an unknown code). Throws
    // platform::Error when the copy cannot be made or filled.
    int ElaboraStampa(const QString& templatePath);

    // The attachment forms and the print's preview, opened modal by the
    // buttons; a test may replace how they are shown (the default runs the
    // dialog's own modal loop).
    using DialogRunner = std::function<void(QDialog&)>;
    void setDialogRunner(DialogRunner runner) { m_runDialog = std::move(runner); }

    // Esc and the close box: with anything typed or attached and not saved the
    // operator is asked first; leaving then removes the files copied for it.
    void reject() override;
    void done(int result) override;

    QTabWidget* Tab1;
    txttorricerca::TorRicerca* txeCliente;
    QLineEdit* txtTiket;
    QDateEdit* txtDataOperazione;
    QDateEdit* txtDataTiket;
    QLineEdit* txtValore;
    QGroupBox* Frame1;
    QLineEdit* txtVincita;
    QLineEdit* txtDetrazione;
    QComboBox* CmbTipoPagamento;
    QLineEdit* txtIban;
    QLineEdit* txtBanca;
    QLineEdit* txtApparecchio;
    QPushButton* CmdStampaTiket;
    QPushButton* Command2;
    QPushButton* Command3;
    QPushButton* CmdSalva;
    QLabel* Lab1;
    QLabel* lab2;
    QLabel* lab3;
    QLabel* lab4;
    QLabel* LabId;
    QTreeWidget* Lista;
    QPushButton* CmdNuovo;
    QPushButton* CmApri;
    QPushButton* CmdModifica;
    QPushButton* CmdElimina;
    QLabel* Label10;
    QProgressBar* Bar1;
    QTabWidget* Pers;
    QListWidget* List1;
    QListWidget* List2;

private:
    void buildTiketPage();
    void buildDocumentoPage();
    void Form_Load();
    void loadParameters();
    void fitPrintLists();
    void txeCliente_Selezionato();
    void txtValore_LostFocus();
    // The amount rules on the typed amount: normalised, then the paid amount,
    // the deduction and the payment type. An amount that cannot be read stays
    // as typed and is refused with a box naming the field; false then.
    bool applyAmountRules();
    void CmdSalva_Click();
    void CmdStampaTiket_Click();
    // What the form holds, as the save and the print write it.
    WinningEntry formData() const;
    // formData() once the amount rules have run on what was typed and every
    // amount reads as one (the gross and paid above zero): a box naming the
    // first field that does not, and nothing, otherwise.
    std::optional<WinningEntry> checkedData();
    // Refuses, with a box, a winning without a customer.
    bool customerChosen(const QString& testo);
    // What the operator can change, to tell an unsaved change on leaving.
    QStringList editableState() const;
    void markSaved();
    void rememberCopies();
    void keyPressEvent(QKeyEvent* event) override;
    void attach(const QString& tipo, QLabel* indicatore);
    void CmdNuovo_Click();
    void CmApri_Click();
    void CmdModifica_Click();
    void CmdElimina_Click();
    bool eventFilter(QObject* watched, QEvent* event) override;
    void runDialog(QDialog& dialog);

    platform::host::Applicazione& m_host;
    frame::LibraryValues& m_values;
    ModuloStampa::PrintWork m_print; // the declaration print's definitions and work copy
    QVariant m_nomeGestore; // Parametri.CodiceSala of the first row; Null without one
    QVariant m_nomeSala;
    bool m_parametri = false;
    // This entry's mark, for each of its Saves (SalvaVincita).
    const platform::db::SaveMark m_segno = platform::db::SaveMark::fresh();
    DialogRunner m_runDialog;
    // The amount text the rules last produced: what the paid amount, the
    // deduction and the payment type on screen were computed from.
    QString m_appliedAmount;
    QStringList m_savedState;      // editableState() as loaded or saved
    QSet<QString> m_copiedFiles;    // attachments copied since the form opened, not yet saved
    bool m_chiusura = false;    // closing: the amount field's focus leaving is no leaving by the operator
};

} // namespace torvincite
