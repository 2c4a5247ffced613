#pragma once
// The login window: company, operator and password. While it is open it closes
// stale workstation sessions (every 7 s), watches the update lock (every 9 s) and
// offers the backup folder's Access files as simulated companies.
#include <QDialog>
#include <QStringList>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;
class QTimer;

namespace varello {

struct ProgramState;
class FrmMainMenu;

class frmLogin : public QDialog {
    Q_OBJECT

public:
    explicit frmLogin(ProgramState& state, QWidget* parent = nullptr);
    ~frmLogin() override;

    // The window's events; tests call the ticks directly.
    void cmdOK_Click();
    void cmdCancel_Click();
    void Timer1_Timer();
    void TimerAccesso_Timer();

    void ControllaConnessioni();
    void CaricaDitteBackup();
    void CreaTabellaAggiornamento();
    // Recursive search of folder (and its subfolders, at most 100 of them in all)
    // for the pattern; adds each file's full path to List1 and returns the total size.
    qint64 FindFilesAPI(QString folder, const QString& pattern, long& fileCount, long& folderCount);

    // The main window a successful login opened (it owns itself).
    FrmMainMenu* mainWindow() const { return m_mainWindow; }

protected:
    void done(int result) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Form_Load();
    void focusFirstEmpty();
    void Form_Unload();
    bool automaticBackup() const;
    void quitProgram();

    ProgramState& m_state;
    QTabWidget* Tab1;
    QComboBox* txtUserName;
    QComboBox* CmbAzienda;
    QLineEdit* txtPassword;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;
    QList<QLabel*> lblLabels;
    QTimer* TimerAccesso;
    QTimer* Timer1;
    QLineEdit* txtPercorso;
    QListWidget* List1;

    bool m_ditteBackupDaAggiungere = true;
    QStringList m_ditteSimulate; // company-list entries added from the backup folder
    FrmMainMenu* m_mainWindow = nullptr;
    bool m_unloaded = false;
};

// Shows the login window without waiting (the logout's way back to it).
void openLoginWindowModeless(ProgramState& state);

} // namespace varello
