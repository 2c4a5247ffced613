#pragma once
// The console's working window: the operations tree on the left, a splitter, and
// on the right one command panel over the list that every view shares; toolbar,
// menus and status bar. Its views and commands are in FrmAmministraViews.cpp and
// FrmAmministraCommands.cpp.
#include "console/src/ConsoleLayout.h"

#include <QMainWindow>
#include <QVariant>
#include <optional>

class QAction;
class QCheckBox;
class QFrame;
class QLabel;
class QMenu;
class QProgressBar;
class QPushButton;
class QSplitter;
class QStatusBar;
class QTimer;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;

namespace platform {
class Error;
}

namespace amministrazione {

struct ProgramState;

// Where a node keeps its key (an item of the users view: its code as stored), and a
// node, item or column header its image number.
inline constexpr int kKeyRole = Qt::UserRole;
inline constexpr int kImageRole = Qt::UserRole + 1;

class FrmAmministra : public QMainWindow {
    Q_OBJECT

public:
    // Loads the window: caption, centred then maximised, the sessions view at
    // once and the tree 100 ms later. Deletes itself when closed.
    explicit FrmAmministra(ProgramState& state, QWidget* parent = nullptr);

    // Rebuilds the operations tree: the fixed nodes, then a pair per company.
    void caricaDati();
    // Shows a view ("Aziende", "Utenti", "Log", "Sessioni", "Aggiorna") with its
    // rows; tipo is the company node's image (11, 12) or nothing.
    void Visualizza(const QString& sezione, const QString& aziendaVista = {}, std::optional<int> tipo = {});
    // Puts the splitter at x (twips), keeping the least each side takes.
    void SizeControls(double x);

    void Timer1_Timer();
    // The run row of an update that stopped halfway: the installation must be updated again.
    void reportInterruptedUpdate();
    void TreeOperazioni_NodeClick(QTreeWidgetItem* node);
    void ListaSessioni_ItemClick(QTreeWidgetItem* item);
    // index: the clicked column, from 1.
    void ListaSessioni_ColumnClick(int index);
    void Toolbar_ButtonClick(const QString& key);
    void MenuChiudi_Click();
    void MenuInfoSu_Click();
    void MenuStrumentiUtilityDB_Click();

    // Sessions and access-log commands.
    void CmdAggiornaSessioni_Click();
    void ChkSessioniChiuse_Click();
    void CmdChiudiSessione_Click();
    void CmdAzzeraSessioni_Click();
    void CmdInviaMessaggio_Click();
    void cmdInviaMessaggioTutti_Click();
    void CmdAzzeraLog_Click();

    // Company, login-list and update commands.
    void CmdAggiorna_Click();
    void CmdNuovaAzienda_Click();
    void cmdCompatta_Click();
    void cmdSetMemorySQL_Click();
    void CmdEliminaAzienda_Click();
    void CmdNuovoUtente_Click();
    void CmdEliminaUtente_Click();
    void Command1_Click();
    void Command3_Click();

    // The list item last clicked (the delete-user command acts on it).
    QTreeWidgetItem* ElementoCorrente() const { return m_elementoCorrente; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildMenus();
    void buildToolbar();
    void buildLeftPane();
    void buildRightPane();
    void buildStatusBar();
    void Form_Load();
    void Form_Resize();
    void showDateAndTime();

    // The views.
    void showPanel(QFrame* panel);
    void setColumns(const QList<std::tuple<QString, int, int>>& columns); // title, width (twips), image (0: none)
    void viewCompany(const QString& code);
    void viewUsers();
    void viewLog(const QString& code);
    void viewSessions();
    void viewUpdate();
    void sortList();
    // Ends the program: connections closed, the lock dropped.
    void ChiudiProgramma();
    void ScaricaEChiudi();

    // A message to the users of these list items; false when none was typed.
    bool sendMessage(const QList<QTreeWidgetItem*>& items, bool boxPerItem);
    void showCommandError(const QString& procedure, const platform::Error& error);
    // Runs a program of bin/ with its one argument and waits, the company
    // connection closed meanwhile, in a progress window saying what runs
    // (caption, text); then the company view again.
    void runAndShowCompanyAgain(const QString& program, const QString& argument, const QString& caption,
                                const QString& text);
    void EliminaAziendaDaElenco();
    void showCompactionError(const platform::Error& error);

    ProgramState& m_state;
    const QString m_caption;
    QString m_unsentMessage; // a message a send refused, offered again at the next send
    QTreeWidgetItem* m_elementoCorrente = nullptr;
    bool m_sorted = false;
    int m_sortKey = 0;
    int m_sortOrder = 0; // 0 ascending, 1 descending
    bool m_closing = false;

    QWidget* m_client;
    QTimer* Timer1;
    QTimer* m_clock;
    QToolBar* Toolbar;
    QFrame* picTitles;
    QFrame* Picture1;
    QFrame* Picture2;
    QFrame* Picture3;
    QTreeWidget* TreeOperazioni;
    QFrame* Picture4;
    QSplitter* m_splitter;
    QFrame* Lista;
    QFrame* PicComandiSezione;
    QFrame* PicComandi;
    QFrame* PicAggiorna;
    QFrame* PicUtenti;
    QFrame* PicLogAccessi;
    QTreeWidget* ListaSessioni;
    QStatusBar* StatusBar;
    QLabel* m_statoPanel;
    QLabel* m_datePanel;
    QLabel* m_timePanel;

    QCheckBox* ChkSessioniChiuse;
    QPushButton* cmdCompatta;
    QPushButton* cmdSetMemorySQL;
    QLabel* LabInfo;
    QLabel* LabInfo2;
    QLabel* LabInfoA;
    QLabel* LabInfoAA;
    QProgressBar* Bar1;
    QLabel* LabInfoLog;
    QLabel* LabInfo3;
    QAction* MenuStrumentiUtilityDB;
};

} // namespace amministrazione
