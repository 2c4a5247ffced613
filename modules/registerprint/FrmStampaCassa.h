#pragma once
// The register print window: the period, the register prints of the menu and
// customisation databases, the print with preview and the three exports to
// files. Before each output the chosen print's template database is copied into
// the private temporary folder "Brixola" and filled with every customer, the
// winnings of the period and the title row.
#include "modules/winnings/ModuloStampa.h"

#include <QDialog>
#include <QList>
#include <QPointer>
#include <QWidget>

class QDateEdit;
class QGroupBox;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QTimer;

namespace frame {
struct LibraryValues;
}
namespace platform::host {
class Applicazione;
}
namespace platform {
class Error;
}
namespace platform::report {
class Report;
}

namespace torstampaa {

class FrmStampaCassa : public QWidget {
    Q_OBJECT

public:
    FrmStampaCassa(platform::host::Applicazione& host, frame::LibraryValues& values, QWidget* parent = nullptr);
    ~FrmStampaCassa() override;

    // Copies the template into the work folder and opens the work connection on
    // the copy. A missing template or a failed copy: one box, false. A
    // connection that does not open: a Retry/Cancel box, tried again on Retry.
    bool ApriTemporaneo(const QString& percorsoTemplate);
    // Fills the work copy for the period of the two date pickers: 1, or 0 after
    // one box with the error when any step fails.
    int PreparaDati();
    // The whole preparation (work copy and PreparaDati), the output buttons
    // disabled meanwhile: PreparaDati's result, 0 when the copy failed.
    int CaricaDati();
    // False: remembers the output buttons' states and disables them; true: gives
    // them their remembered states back.
    void AbilitaPulsanti(bool abilita);
    void AzzeraFiltro();

    void CmdStampa_Click();
    void CmdExportExcel_Click();
    void CmdXls_Click();
    void CmdPdf_Click();
    void CmdAzzera_Click();
    void CmdChiudi_Click();
    void Timer1_Timer();

    QTabWidget* Tab1 = nullptr;
    QGroupBox* Frame1 = nullptr;
    QLabel* Label1 = nullptr;
    QDateEdit* txtDallaData = nullptr;
    QLabel* Label2 = nullptr;
    QDateEdit* txtAllaData = nullptr;
    QTabWidget* Pers = nullptr;
    QListWidget* List1 = nullptr;
    QListWidget* List2 = nullptr;
    QPushButton* CmdStampa = nullptr;
    QPushButton* CmdExportExcel = nullptr;
    QPushButton* CmdXls = nullptr;
    QPushButton* CmdPdf = nullptr;
    QPushButton* CmdAzzera = nullptr;
    QPushButton* CmdChiudi = nullptr;
    QProgressBar* Bar1 = nullptr;
    QTimer* Timer1 = nullptr;

    // The preview (torvincite::FrmAnteprima) while "&Stampa" shows it.
    QDialog* anteprima() const { return m_anteprima; }

private:
    enum class Format { Excel, Word, Pdf };

    void buildControls();
    void Form_Load();
    void exportAs(Format format);
    // Runs an output handler; its error is one box (none for a stop the user asked).
    template<typename Output>
    void runOutput(Output output);
    void reportError(const platform::Error& e);
    // After an output: the host's close request, asked meanwhile, closes the window.
    void closeIfAsked();

    QList<QPushButton*> outputButtons() const;
    platform::host::Applicazione& m_host;
    frame::LibraryValues& m_values;
    torvincite::ModuloStampa::PrintWork m_print; // the register's definitions and work copy
    QList<bool> m_buttonStates;
    QPointer<QDialog> m_anteprima;
};

} // namespace torstampaa
