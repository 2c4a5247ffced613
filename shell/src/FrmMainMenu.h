#pragma once
// The main window: the button grid of the register modules, the sub-panel of the
// registries and the updater, the top band with who is working, the
// concessionaire and the last winning, a clock, the menu bar and the close request.

#include "platform/ui/SuiteIcons.h"

#include <QMainWindow>
#include <QPointer>
#include <optional>

class QAction;
class QLabel;
class QLCDNumber;
class QTimer;
class QToolBar;
class QToolButton;

namespace varello {

class FrmChiudi;
struct ProgramState;

class FrmMainMenu : public QMainWindow {
    Q_OBJECT

public:
    explicit FrmMainMenu(ProgramState& state, QWidget* parent = nullptr);
    ~FrmMainMenu() override;

    // Shows the window maximised (the login's last step).
    void showOnScreen();

    // Reads the labels and the title again from the company database.
    void AggiornaDati();
    // The close request (menu "Chiudi programma", button "Chiudi", toolbar "Chiudi").
    void MenuChiudi_Click();
    // Passes a menu code to the launcher.
    void EseguiComando(const QString& menuCode);
    // The toolbar's buttons, by key.
    void Toolbar2_ButtonClick(const QString& key);

    FrmChiudi* closingWindow() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Form_Load();
    void layOut();
    void showPanel(bool shown);
    void layOutBand(int larghezza);
    void launch(const QString& menuCode);
    bool closeModuleWindows();
    void openClosingWindow();
    void startBackup();
    QToolButton* makeButton(QWidget* parent, const char* name, const QString& caption,
                          std::optional<platform::ui::SuiteIcon> icon);

    ProgramState& m_state;
    QWidget* m_centre;
    QWidget* picSearch;
    QTimer* Timer1;
    QLCDNumber* Orologio;
    QTimer* m_orologioTimer;
    QToolBar* Toolbar2;
    QLabel* Image1;
    QList<QLabel*> lab1;
    QLabel* LabOperatore;
    QLabel* LabConcessionario;
    QLabel* LabVincita;
    QList<QToolButton*> m_griglia;  // CmdAnag, CmdStampa, CmdImposta, CmdVincita, CmdEmail, CmdChiudi
    QWidget* PanParametri;
    QList<QToolButton*> m_pannello; // CmdOperatori, CmdConcessionari, cmdIndietro, CmdParametri, CmdAggiorna, CmdChiudi1

    // Program-wide in the suite; one main window per run holds them.
    bool m_chiusuraConfermata = false;
    bool m_backupAvviato = false;
    QPointer<FrmChiudi> m_chiudi;
};

} // namespace varello
