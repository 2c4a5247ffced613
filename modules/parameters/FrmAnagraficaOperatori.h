#pragma once
// TorParametri's record form (named, as the original, like the operator form of
// TorOperatori) over the company's Parametri: the hall, its concessionaire, the
// preferred declaration print and the mail profile. The SMTP password is never
// shown; it is stored encrypted with the installation's key, and written only
// when typed (or when a value still in plain text is met).
#include "frame/RecordForm.h"

#include <QVariant>

#include <optional>

class QCheckBox;
class QComboBox;
class QFormLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;

namespace platform::host {
class Applicazione;
}

namespace torparametri {

class FrmAnagraficaOperatori : public frame::RecordForm {
    Q_OBJECT

public:
    explicit FrmAnagraficaOperatori(platform::host::Applicazione& host);

    // The concessionaire registry, opened modal through the launcher; back from
    // it, the list holds the concessionaires stored there.
    void openConcessionaireRegistry();

protected:
    void fillLists() override;
    void displayStarts() override;
    void displayEnds() override;
    void prepareNew() override;
    void prepareModify() override;
    bool checkBeforeSave() override;
    int checkMandatory() override;
    QString mandatoryRefusalText() const override;
    void completeSave(platform::db::Recordset& row, bool added) override;

private:
    void buildPage();
    void showStoredListEntry(QComboBox* list, const QString& column);
    // An empty concessionaire list says why and where its entries come from.
    void showConcessionaireNotice();

    QLineEdit* txtNomeSala = nullptr;
    QLineEdit* txtCodiceSala = nullptr;
    QComboBox* CmbCodConcessionario = nullptr;
    QLabel* noConcessionaire = nullptr;
    QPushButton* concessionaireRegistry = nullptr;
    QFormLayout* m_fields = nullptr;
    QHBoxLayout* m_noticeRow = nullptr;
    QComboBox* CmbNomeStampa = nullptr;
    QLineEdit* txtMittente = nullptr;
    QLineEdit* txtIndirizzoServer = nullptr;
    QLineEdit* txtNomeProfilo = nullptr;
    QCheckBox* ChkAuthLogin = nullptr;
    QLineEdit* txtUtenteServer = nullptr;
    QLineEdit* txtPasswordServer = nullptr;
    QPushButton* CmdChiudi = nullptr;

    platform::host::Applicazione& m_host;
    QVariant m_storedSecret;                // PasswordServer of the row shown
    bool m_secretEdited = false;
    std::optional<QVariant> m_secretToWrite; // set by the save's check
};

} // namespace torparametri
