#pragma once
// The console's login window: a staged start-up on its timer (program folder,
// connections, reference version, lists), then the login of an administrator of
// the chosen company, which opens the console window.
#include "platform/db/Recordset.h"

#include <QList>
#include <QWidget>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTimer;

namespace platform {
class Error;
}

namespace amministrazione {

struct ProgramState;

class FrmAmministrazione : public QWidget {
    Q_OBJECT

public:
    // Loads the window (centred, the timer running). Deletes itself when closed.
    explicit FrmAmministrazione(ProgramState& state, QWidget* parent = nullptr);

    // One start-up step; the timer calls it every 10 ms until the 101st tick.
    void Timer1_Timer();
    // The Login button, and the Enter key released in the password box.
    void CmdLogin_Click();
    // Ends the program at once.
    void CmdChiudi_Click();

private:
    void Form_Load();
    // The step of that tick; false when the program has ended.
    bool runStep(int tick);
    bool ImpostaPercorso();
    void readReferenceVersion();
    void CaricaAziende();
    void CaricaOperatori();
    // Fills a list with a column of the suite's rows and selects the remembered
    // entry. False after an error, which has been shown.
    bool fillList(QComboBox* list, platform::db::RecordsetPtr (*rows)(ProgramState&), const QString& column,
                  const QString& procedure, const QString& settingKey, const QString& defaultValue);
    // The accepted login: a plain password stored hashed, the choice remembered,
    // the console window shown and this one closed.
    void accept(const platform::db::RecordsetPtr& operatore, const QString& password, bool rehash);
    void showSubError(const QString& procedure, const platform::Error& error);

    ProgramState& m_state;
    int ContatoreAvvio = 0;
    QTimer* Timer1;
    QProgressBar* Bar1;
    QLabel* LabStato;
    QList<QLabel*> lblLabels; // indexes 0, 1 and 6 of the original array, in that order
    QComboBox* txtUserName;
    QLineEdit* txtPassword;
    QComboBox* CmbAzienda;
    QPushButton* CmdLogin;
    QPushButton* CmdChiudi;
    QLabel* Image1;
    QFrame* Line1;
};

} // namespace amministrazione
