#pragma once
// The company creator's wizard: general data on page 0, the engine's page
// beside it, "&Avanti" moving to that page and "&Genera" creating the company.
// Its caption decides what a click on CmdAvanti does.
#include "tools/companycreator/ConnectionCheck.h"
#include "tools/companycreator/CreatorDefaults.h"
#include "tools/companycreator/CreatorTarget.h"

#include <QList>
#include <QWidget>

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QStackedWidget;

namespace fondaria {

class FrmFondaria : public QWidget {
    Q_OBJECT
public:
    FrmFondaria(const QString& programFolder, const CreatorDefaults& defaults, const ConnectionOpener& opener,
                QWidget* parent = nullptr);

    // At the start, once shown: the box of an update of the installation that
    // stopped halfway, as the console shows it.
    void reportInterruptedUpdate();

    void CmdAvanti_Click();
    void CmdIndietro_Click();
    void CmdAnnulla_Click();
    // A choice from the list, and typing into the box.
    void CmbTipoDB_Click();
    void CmbTipoDB_Change();

    int page() const { return m_page; }
    // True once the window has ended the program (after creating, or after a
    // failed test or invalid data).
    bool programEnded() const { return m_ended; }

private:
    void Form_Load();
    void MostraPasso();
    void Genera();
    ServerData serverData(DatabaseKind kind) const;
    // A typed value the registration cannot hold, or a name already registered:
    // shown, and the wizard stays open.
    bool refused(const CreatorTarget& target);
    void endProgram();

    QString m_folder;
    const ConnectionOpener& m_opener;
    int m_page = 0;
    DriverChoice m_choice = DriverChoice::None;
    bool m_ended = false;

    QList<QGroupBox*> Frame1;
    QStackedWidget* m_enginePages;
    QLineEdit* TxtNomeDitta;
    QComboBox* CmbTipoDB;
    QLineEdit* TxtUtente;
    QLineEdit* TxtPwd;
    QLineEdit* TxtPwdCnf;
    QLineEdit* TxtUtAcc;
    QLineEdit* TxtPwdAcc;
    QLineEdit* TxtHostMSSql;
    QLineEdit* TxtPortMSSql;
    QLineEdit* TxtUtMSSql;
    QLineEdit* TxtPwdMSSql;
    QLineEdit* TxtHostMysql;
    QLineEdit* TxtPortMysql;
    QLineEdit* TxtUtMysql;
    QLineEdit* TxtPwdMysql;
    QPushButton* CmdIndietro;
    QPushButton* CmdAvanti;
    QPushButton* CmdAnnulla;
};

} // namespace fondaria
