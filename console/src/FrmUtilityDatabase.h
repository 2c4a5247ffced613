#pragma once
// The console's advanced database utilities, opened modally from the menu
// "Strumenti" once the day's access code has been typed: seven repairs of the
// current company's data, each applied whole or not at all.
#include <QDialog>
#include <functional>

class QCheckBox;
class QComboBox;
class QProgressBar;
class QRadioButton;

namespace platform {
class Error;
}

namespace platform::db {
class Connection;
}

namespace amministrazione {

struct ProgramState;

class FrmUtilityDatabase : public QDialog {
    Q_OBJECT

public:
    // caricaDati rebuilds the console's tree after a company was renamed.
    FrmUtilityDatabase(ProgramState& state, std::function<void()> caricaDati, QWidget* parent = nullptr);

    void cmdNevraProsegui_Click();
    void cmdUtility2Prosegui_Click();
    void cmdUtility3Prosegui_Click();
    void cmdUtility4Prosegui_Click();
    void cmdUtility5Prosegui_Click();
    void cmdUtility6Prosegui_Click();
    void cmdUtility7Prosegui_Click();

private:
    void buildForm();
    void Form_Load();
    // The current company's connection; nothing after a box saying there is none.
    platform::db::Connection* company();
    // Runs one utility on the current company; false after the one box that
    // tells its error (nothing of it was kept).
    bool runUtility(const std::function<void(platform::db::Connection&)>& utility);
    void showProgress(int value, int maximum);
    bool confirmed();
    void showError(const QString& text);
    // The error after the sentence (which carries its own line break).
    void showError(const platform::Error& error, const QString& sentence = {});
    void renameCompanyDatabase(const QString& name);

    ProgramState& m_state;
    std::function<void()> m_caricaDati;

    QComboBox* cmbNevraCodLocale;
    QComboBox* cmbNevraCodMagazzino;
    QCheckBox* chkNevraEliminaLocale;
    QComboBox* cmbUtility2CodMagazzino;
    QWidget* Frame4;
    QComboBox* cmbUtility4;
    QRadioButton* optUtility6Titolari;
    QRadioButton* optUtility6Esercenti;
    QProgressBar* Bar1;
};

} // namespace amministrazione
