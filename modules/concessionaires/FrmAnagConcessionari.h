#pragma once
// TorConcessionari's record form over the company's AnagraficaConcessionari:
// system rows modified only after a warning and never deleted, the duplicate
// code test on new rows, a concessionaire's company links deleted with it.
#include "frame/RecordForm.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace platform::host {
class Applicazione;
}

namespace torconcessionari {

class FrmAnagConcessionari : public frame::RecordForm {
    Q_OBJECT

public:
    explicit FrmAnagConcessionari(platform::host::Applicazione& host);

    // A new row (id read as 0) whose box value, ignoring case, is another
    // row's of those the form holds: warns quoting that row's CampoRisposta and
    // returns true. The form's current row is left where it was.
    bool VerificaDuplicato(const QLineEdit* Controllo, const QString& CampoRisposta, const QLabel* id);
    // False for a system row (after its box) or when no row is shown.
    bool VerificaEliminabilita() override;

protected:
    void prepareLoad() override;
    void displayEnds() override;
    void prepareNew() override;
    bool mayModify() override;
    void prepareModify() override;
    bool checkBeforeSave() override;
    void afterSave() override;
    void cancelAccepted() override;
    void deleteRelated() override;
    void clearFields() override;
    int checkMandatory() override;
    void enableControls() override;
    void fillSideBar() override;
    void openLink(const QString& key) override;

private:
    void buildPage();
    bool showsARow() const;
    bool isSystemRow() const;

    QLabel* LabAzienda = nullptr;
    QLineEdit* txtCodiceConcessionario = nullptr;
    QPushButton* CmdChiudi = nullptr;

    platform::host::Applicazione& m_host;
};

} // namespace torconcessionari
