#pragma once
// The console's working window: the operations tree on the left, a splitter, and
// on the right one command panel over the list that every view shares; toolbar,
// menus and status bar. The window keeps the tree, the menus and the layout; each
// view, with its commands, is a controller of its own that the window hands the
// view's work to.
#include "console/src/ConsoleLayout.h"
#include "console/src/ViewPane.h"

#include <QMainWindow>
#include <QVariant>
#include <memory>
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

namespace amministrazione {

struct ProgramState;
class AccessLogView;
class CompaniesView;
class SessionsView;
class UpdateView;
class UsersView;

class FrmAmministra : public QMainWindow {
    Q_OBJECT

public:
    // Loads the window: caption, centred then maximised, the sessions view at
    // once and the tree 100 ms later. Deletes itself when closed.
    explicit FrmAmministra(ProgramState& state, QWidget* parent = nullptr);
    ~FrmAmministra() override;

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
    QTreeWidgetItem* ElementoCorrente() const { return m_pane->current(); }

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
    // The controllers of the views, on the panels and the list built.
    void buildViews();

    void sortList();
    // Ends the program: connections closed, the lock dropped.
    void ChiudiProgramma();
    void ScaricaEChiudi();

    ProgramState& m_state;
    const QString m_caption;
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

    std::unique_ptr<ViewPane> m_pane;
    std::unique_ptr<CompaniesView> m_companies;
    std::unique_ptr<UsersView> m_users;
    std::unique_ptr<AccessLogView> m_accessLog;
    std::unique_ptr<SessionsView> m_sessions;
    std::unique_ptr<UpdateView> m_update;
};

} // namespace amministrazione
