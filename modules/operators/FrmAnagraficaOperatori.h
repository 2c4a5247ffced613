#pragma once
// TorOperatori's record form over the company's operatori: code, password with
// its confirmation, the backup flag, the administrator flag and the eight
// rights. Passwords are stored hashed and written only when typed; rights,
// the administrator flag and another operator's password are changed only by an
// administrator; a saved code joins the suite's login list.
#include "frame/RecordForm.h"

#include <QVariant>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace frame {
struct LibraryValues;
}
namespace platform::host {
class Applicazione;
}

namespace toroperatori {

class FrmAnagraficaOperatori : public frame::RecordForm {
    Q_OBJECT

public:
    FrmAnagraficaOperatori(platform::host::Applicazione& host, const frame::LibraryValues& values);

    // True (after its warning) when the typed code, ignoring case, is another row's.
    bool VerificaDuplicato();


protected:
    void prepareLoad() override;
    void displayStarts() override;
    void displayEnds() override;
    void prepareNew() override;
    void prepareModify() override;
    bool checkBeforeSave() override;
    void completeSave(platform::db::Recordset& row, bool added) override;
    void afterSave() override;
    void enableControls() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildPages();
    void ChkAmministratore_Click(bool checked);
    void txConfermaP_LostFocus();
    bool loggedInIsAdministrator() const;
    bool showsOwnRow() const;
    void restrictForOperator();
    bool rightsChanged() const;
    QList<QCheckBox*> rights() const;

    QLineEdit* txtCodiceUtente = nullptr;
    QLineEdit* txtPassword = nullptr;
    QLineEdit* txConfermaP = nullptr;
    QCheckBox* chkFlagBackUp = nullptr;
    QCheckBox* ChkAmministratore = nullptr;
    QCheckBox* ChkRicerchePers = nullptr;
    QCheckBox* ChkInterfacciaPers = nullptr;
    QCheckBox* chkInserimento = nullptr;
    QCheckBox* ChkModifica = nullptr;
    QCheckBox* ChkStampa = nullptr;
    QCheckBox* ChkCancellazione = nullptr;
    QCheckBox* ChkEsportazione = nullptr;
    QCheckBox* ChkRicerca = nullptr;
    QPushButton* CmdChiudi = nullptr;

    platform::host::Applicazione& m_host;
    const frame::LibraryValues& m_values;
    QVariant m_storedPassword;   // Password of the row shown (Null for a new one)
    bool m_passwordEdited = false;
};

} // namespace toroperatori
