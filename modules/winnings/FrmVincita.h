#pragma once
// "..:: Inserimento Vincita ::..": one winning paid out in the hall: the
// customer, the ticket, the dates, the amounts, the payment type, IBAN, bank,
// machine and the attached documents. The winnings list opens it modal, empty
// or on the winning whose id it puts in LabId before calling aggiornaVideo.
#include "modules/winnings/SalvaVincita.h"

#include <QDialog>
#include <functional>
#include <QList>
#include <QString>
#include <QVariant>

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
    explicit FrmVincita(platform::host::Applicazione& host, QWidget* parent = nullptr);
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
    void caricaParametri();
    void txeCliente_Selezionato();
    void txtValore_LostFocus();
    void CmdSalva_Click();
    void CmdStampaTiket_Click();
    // What the form holds, as the save and the print write it.
    VincitaInserita formData() const;
    void allega(const QString& tipo, QLabel* indicatore);
    void CmdNuovo_Click();
    void CmApri_Click();
    void CmdModifica_Click();
    void CmdElimina_Click();
    bool eventFilter(QObject* watched, QEvent* event) override;
    void runDialog(QDialog& dialog);
    // Shows a failure of a load, a display or a field event; the form goes on.
    void mostraErrore(const std::exception& error) const;

    platform::host::Applicazione& m_host;
    QVariant m_nomeGestore; // Parametri.CodiceSala of the first row; Null without one
    QVariant m_nomeSala;
    bool m_parametri = false;
    DialogRunner m_runDialog;
};

} // namespace torvincite
