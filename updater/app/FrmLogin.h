#pragma once
// The updater's login: operator, password and company; only an administrator of
// the chosen company gets past it.
#include "platform/db/Recordset.h"

#include <QDialog>
#include <QList>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tidewell {

struct ProgramState;

class FrmLogin : public QDialog {
    Q_OBJECT

public:
    explicit FrmLogin(ProgramState& state, QWidget* parent = nullptr);

    // The Login button, and the Enter key released in the password box.
    void CmdLogin_Click();
    // Opens the company connection of that code; false when the company is not
    // found or cannot be opened (an open error has been shown).
    bool ApriDitta(const QString& codiceAzienda);

private:
    void Form_Load();
    void CaricaOperatori();
    void CaricaAziende();
    // Fills a list with one column of the suite's rows, then selects the entry the
    // setting remembers. False after an error, which has been shown.
    bool fillList(QComboBox* list, platform::db::RecordsetPtr (*rows)(ProgramState&), const QString& column,
                  const QString& procedure, const QString& settingKey, const QString& defaultValue);

    ProgramState& m_state;
    QComboBox* txtUserName;
    QLineEdit* txtPassword;
    QComboBox* CmbAzienda;
    QPushButton* CmdLogin;
    QLabel* Image1;
    QList<QLabel*> lblLabels;
};

} // namespace tidewell
