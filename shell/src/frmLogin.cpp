/*
 * Runs the login dialog. It fills the operator and company lists from ProgramState and the host,
 * and it remembers the last operator and company in the per-user settings. On OK it opens the
 * company, checks the operator and password, logs the attempt and hands over to the main menu. Two
 * timers run while it is open: one closes stale workstation sessions, and the other watches the
 * update lock and, with automatic backup on, adds the backup folder's files as simulated
 * companies. Closing through Annulla, Esc or the update warning ends the program, and every way
 * out stops the timers once through Form_Unload.
 */
#include "shell/src/frmLogin.h"

#include "platform/db/ExactMatch.h"
#include "platform/errors/Error.h"
#include "platform/host/Applicazione.h"
#include "platform/security/PasswordHash.h"
#include "platform/settings/LoginKeys.h"
#include "platform/settings/Settings.h"
#include "platform/systemdb/UpdateRunLock.h"
#include "platform/text/DbValues.h"
#include "platform/text/ItalianDate.h"
#include "platform/ui/ErrorBox.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/PasswordBox.h"
#include "shell/src/ProgramWindows.h"
#include "shell/src/FrmMainMenu.h"
#include "shell/src/LoginEntry.h"
#include "shell/src/ProgramState.h"
#include "shell/src/SessionTables.h"
#include "shell/src/RegionalText.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QKeyEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLoggingCategory>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcLogin, "brixola.varello.login")

namespace varello {

namespace {

using platform::ui::Button;
using platform::ui::Icon;
using platform::ui::MsgBox;
using platform::settings::kLoginCompanyKey;
using platform::settings::kLoginSection;
using platform::settings::kLoginUserKey;

// The line break used inside message texts; a blank line is CR + CR.
const QString CR = QStringLiteral("\r");
const QString kApp = QStringLiteral("Varello");

// Sets a widget's object name and returns the same pointer, so creating and naming a widget fit in
// one expression.
template <typename W>
W* named(W* widget, const char* name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

} // namespace

frmLogin::frmLogin(ProgramState& state, QWidget* parent) : QDialog(parent), m_state(state)
{
    setObjectName(QStringLiteral("frmLogin"));
    setWindowTitle(QStringLiteral("..:: Accesso al sistema ::.."));

    auto* titolo = named(new QLabel(QStringLiteral("Accesso al sistema Brixola in corso"), this), "lblLabels_3");
    QFont font = titolo->font();
    font.setBold(true);
    titolo->setFont(font);

    Tab1 = named(new QTabWidget(this), "Tab1");
    auto* page = new QWidget;
    Tab1->addTab(page, QStringLiteral("Operatore"));
    txtUserName = named(new QComboBox(page), "txtUserName");
    CmbAzienda = named(new QComboBox(page), "CmbAzienda");
    txtPassword = named(new QLineEdit(page), "txtPassword");
    platform::ui::makePasswordBox(txtPassword);
    txtUserName->setMinimumWidth(220);

    auto* lblAzienda = named(new QLabel(QStringLiteral("&Azienda:"), page), "lblLabels_0");
    auto* lblPassword = named(new QLabel(QStringLiteral("&Password :"), page), "lblLabels_1");
    auto* lblOperatore = named(new QLabel(QStringLiteral("&Nome Operatore :"), page), "lblLabels_2");
    lblAzienda->setBuddy(CmbAzienda);
    lblPassword->setBuddy(txtPassword);
    lblOperatore->setBuddy(txtUserName);
    lblLabels = {lblAzienda, lblPassword, lblOperatore, titolo};

    auto* grid = new QGridLayout(page);
    grid->addWidget(lblOperatore, 0, 0);
    grid->addWidget(txtUserName, 0, 1);
    grid->addWidget(lblAzienda, 1, 0);
    grid->addWidget(CmbAzienda, 1, 1);
    grid->addWidget(lblPassword, 2, 0);
    grid->addWidget(txtPassword, 2, 1);

    cmdOK = named(new QPushButton(QStringLiteral("OK"), this), "cmdOK");
    cmdCancel = named(new QPushButton(QStringLiteral("Annulla"), this), "cmdCancel");
    // OK is the default button, so Enter in any field submits; Annulla never takes Enter, even
    // when it has focus.
    cmdOK->setDefault(true);
    cmdOK->setAutoDefault(true);
    cmdCancel->setAutoDefault(false);
    connect(cmdOK, &QPushButton::clicked, this, &frmLogin::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmLogin::cmdCancel_Click);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(titolo);
    layout->addWidget(Tab1);
    layout->addLayout(buttons);

    // No role for the user: the backup folder and the files found in it.
    txtPercorso = named(new QLineEdit(this), "txtPercorso");
    txtPercorso->hide();
    List1 = named(new QListWidget(this), "List1");
    List1->hide();

    TimerAccesso = named(new QTimer(this), "TimerAccesso");
    // TimerAccesso starts only at the end of Form_Load, after a first session check made there;
    // from then on it repeats every 7 s.
    TimerAccesso->setInterval(7000);
    connect(TimerAccesso, &QTimer::timeout, this, &frmLogin::TimerAccesso_Timer);
    Timer1 = named(new QTimer(this), "Timer1");
    Timer1->setInterval(9000);
    connect(Timer1, &QTimer::timeout, this, &frmLogin::Timer1_Timer);
    // Timer1 starts before Form_Load, so its first tick comes 9 s after construction and then
    // every 9 s until it is stopped.
    Timer1->start();

    // Form_Load runs inside the constructor, so the lists are filled before the caller shows or
    // execs the window.
    Form_Load();
}

frmLogin::~frmLogin() = default;

void frmLogin::Form_Load()
{
    // This flag lets CaricaDitteBackup add the backup folder's files only once; it turns false
    // after the first addition.
    m_ditteBackupDaAggiungere = true;
    Tab1->setCurrentIndex(0);
    centreWindow(this);

    // From here a failing step is passed over and the load goes on.
    platform::host::Applicazione* host = m_state.host;
    try {
        // A null or empty operator recordset leaves the operator list empty; otherwise each row
        // adds its CodiceUtente in recordset order.
        if (m_state.operatori && !m_state.operatori->isEmpty()) {
            m_state.operatori->moveFirst();
            while (!m_state.operatori->eof()) {
                txtUserName->addItem(m_state.operatori->text(QStringLiteral("CodiceUtente")));
                m_state.operatori->moveNext();
            }
        }
    } catch (const platform::Error& e) {
        qCWarning(lcLogin) << "operator list:" << e.numberAndDescription();
    }
    if (host) {
        try {
            // deleteSimulatedCompanies runs before the company list is read, and a failure there
            // is only logged, so the list is read either way.
            deleteSimulatedCompanies(*host);
        } catch (const platform::Error& e) {
            qCWarning(lcLogin) << "simulated companies:" << e.numberAndDescription();
        }
        try {
            const auto aziende = openCompaniesByCode(*host);
            if (!aziende->isEmpty()) {
                aziende->moveFirst();
                while (!aziende->eof()) {
                    CmbAzienda->addItem(aziende->text(QStringLiteral("CodiceAzienda")));
                    aziende->moveNext();
                }
            }
        } catch (const platform::Error& e) {
            qCWarning(lcLogin) << "company list:" << e.numberAndDescription();
        }
    }
    // The remembered operator and company default to Administrator and DittaBase when no setting
    // exists.
    const QString user = platform::settings::GetSetting(kApp, kLoginSection, kLoginUserKey, QStringLiteral("Administrator"));
    const QString azienda = platform::settings::GetSetting(kApp, kLoginSection, kLoginCompanyKey, QStringLiteral("DittaBase"));
    // findText with MatchFixedString compares without regard to case. No match gives -1, which
    // leaves the box with no selection and makes focusFirstEmpty put the focus there.
    txtUserName->setCurrentIndex(txtUserName->findText(user, Qt::MatchFixedString));
    CmbAzienda->setCurrentIndex(CmbAzienda->findText(azienda, Qt::MatchFixedString));
    focusFirstEmpty();

    // A first session check runs at once instead of waiting for the timer's first 7 s.
    ControllaConnessioni();
    TimerAccesso->start();
}

void frmLogin::focusFirstEmpty()
{
    // The operator types at once: a remembered operator and company leave only the password.
    if (txtUserName->currentIndex() < 0)
        txtUserName->setFocus();
    else if (CmbAzienda->currentIndex() < 0)
        CmbAzienda->setFocus();
    else
        txtPassword->setFocus();
}

void frmLogin::Form_Unload()
{
    // The guard makes the timers stop only once, since done and the close paths can both call
    // this.
    if (m_unloaded)
        return;
    m_unloaded = true;
    Timer1->stop();
    TimerAccesso->stop();
}

void frmLogin::done(int result)
{
    // However it closes (title-bar button, the program), the window stops its timers.
    Form_Unload();
    QDialog::done(result);
}

void frmLogin::keyPressEvent(QKeyEvent* event)
{
    // Esc is the Annulla button's key.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // Esc takes the same path as Annulla, which ends the program; QDialog's own Esc handling
        // would only reject the window.
        cmdCancel_Click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void frmLogin::cmdCancel_Click()
{
    // The qualified call skips the done override, so Form_Unload is called explicitly right after.
    QDialog::done(QDialog::Rejected);
    Form_Unload();
    quitProgram();
}

// A refused attempt has already opened the company and written the workstation's
// session row: the host is released first, so that row does not stay active.
void frmLogin::quitProgram()
{
    // Both the shared pointer and the held host object are dropped before endProgram(0) ends the
    // program.
    m_state.host = nullptr;
    m_state.hostObject.reset();
    endProgram(0);
}

void frmLogin::cmdOK_Click()
{
    // Every error in this method is shown with the same lead text and title, parented to the login
    // window.
    const auto showError = [this](const platform::Error& e) {
        platform::ui::showError(
            e, {.text = QStringLiteral("Si è verificato un errore nella procedura cmdOk_click()") + CR + CR,
                .title = QStringLiteral("Errore")},
            this);
    };
    // A failure to write the log is shown but never stops the login or the refusal being handled.
    const auto logAccess = [&](platform::host::Applicazione& host, const QString& azione) {
        try {
            writeAccessLog(host, txtUserName->currentText(), azione);
        } catch (const platform::Error& e) {
            showError(e);
        }
    };

    // The operator is stored even when the attempt later fails or stops because no company is
    // selected.
    m_state.operatore = txtUserName->currentText();
    if (CmbAzienda->currentIndex() < 0) {
        MsgBox(QStringLiteral("Attenzione!!  ") + m_state.operatore
                   + QStringLiteral(" , devi selezionare una azienda prima di procedere."),
               Button::Ok, Icon::Information, QStringLiteral("Dati Mancanti"), {}, this);
        return;
    }
    platform::host::Applicazione* host = m_state.host;
    // Without a host no company can be opened, so the object-not-set error is shown and nothing
    // else happens.
    if (!host) {
        showError(platform::objectNotSet());
        return;
    }

    bool aperta = false;
    try {
        host->setUser(m_state.operatore);
        // Both a false result from ApriDitta and an exception end at the check below. An exception
        // shows its own error and then the generic message as well, since aperta stays false.
        aperta = host->ApriDitta(CmbAzienda->currentText());
    } catch (const platform::Error& e) {
        showError(e);
    }
    if (!aperta) {
        MsgBox(QStringLiteral("Attenzione!! impossibile aprire l'azienda selezionata"), Button::Ok, Icon::Critical,
               {}, {}, this);
        return;
    }

    platform::db::RecordsetPtr operatore;
    try {
        // The operator row is read from the opened company using the host's user, which setUser
        // has just set.
        operatore = openCompanyOperator(*host, host->user());
    } catch (const platform::Error& e) {
        showError(e);
        return;
    }

    // The engine's equality may find a row under another code ("àDMIN" is
    // ADMIN's on MariaDB): only the one row of the code as typed logs in.
    if (!platform::db::moveToOnlyMatch(*operatore, QStringLiteral("CodiceUtente"), host->user())) {
        MsgBox(QStringLiteral("Utente Non Abilitato!!. Richiedere l'autorizzazione all'amministratore del sistema"),
               Button::Ok, Icon::Exclamation, {}, {}, this);
        txtUserName->setFocus();
        // A refused attempt is logged and the host's ChiudiFinestre flag is set; the login window
        // stays open for another try.
        logAccess(*host, kNotEnabled);
        host->setChiudiFinestre(true);
        return;
    }

    const QString digitata = txtPassword->text();
    const platform::security::PasswordCheck verifica =
        platform::security::verifyPassword(digitata, operatore->text(QStringLiteral("Password")));
    if (!verifica.accepted) {
        MsgBox(QStringLiteral("Password non valida. Riprovare."), Button::Ok, Icon::None, QStringLiteral("Accesso"),
               {}, this);
        txtPassword->setFocus();
        txtPassword->selectAll();
        logAccess(*host, kWrongPassword);
        host->setChiudiFinestre(true);
        return;
    }
    if (verifica.needsRehash) {
        // A password still stored in plain text is stored hashed from now on.
        try {
            // If rewriting fails, the error is shown, but the login goes on with the password
            // already accepted.
            operatore->setValue(QStringLiteral("Password"), platform::security::hashPassword(digitata));
            operatore->update();
        } catch (const platform::Error& e) {
            showError(e);
        }
    }

    // The operator and company are remembered only after a successful check, and Form_Load uses
    // them as defaults next time.
    platform::settings::SaveSetting(kApp, kLoginSection, kLoginUserKey, txtUserName->currentText());
    platform::settings::SaveSetting(kApp, kLoginSection, kLoginCompanyKey, CmbAzienda->currentText());
    m_state.ditta = CmbAzienda->currentText();
    logAccess(*host, kLoginOk);

    // The main window is created before this window closes; it owns itself, and mainWindow()
    // returns it afterwards.
    m_mainWindow = new FrmMainMenu(m_state);
    QDialog::done(QDialog::Accepted);
    Form_Unload();
    // It is shown only after the timers have stopped, so no login tick runs once the main menu is
    // up.
    m_mainWindow->showOnScreen();
}

void frmLogin::TimerAccesso_Timer()
{
    ControllaConnessioni();
}

void frmLogin::ControllaConnessioni()
{
    try {
        // Failures are only logged, so the 7 s check keeps running after one.
        closeStaleSessions(m_state);
    } catch (const platform::Error& e) {
        qCWarning(lcLogin) << "session check:" << e.numberAndDescription();
    }
}

bool frmLogin::automaticBackup() const
{
    // A missing Backup/Parametri/Automatico key reads as the default False.
    return platform::text::readYesNo(platform::settings::GetSetting(
        QStringLiteral("Backup"), QStringLiteral("Parametri"), QStringLiteral("Automatico"), QStringLiteral("False")));
}

namespace {

// No updater holds the run of the row left in the table: it stopped halfway.
bool updateRunStopped(const QString& programFolder)
{
    try {
        // A lock that cannot be checked counts as held, so the message asks the user to wait
        // instead of reporting a stopped update.
        return !platform::systemdb::UpdateRunLock::isHeld(programFolder);
    } catch (const platform::Error& e) {
        qCWarning(lcLogin) << "update run lock:" << e.numberAndDescription();
        return false;
    }
}

} // namespace

void frmLogin::Timer1_Timer()
{
    platform::host::Applicazione* host = m_state.host;
    // With no host the tick does nothing, and Timer1 keeps firing.
    if (!host)
        return;
    try {
        const auto blocco = openUpdateLock(*host);
        // Any row in the update-lock table means an update has started; only the first row's date,
        // time and description are shown.
        if (!blocco->isEmpty()) {
            blocco->moveFirst();
            const QString day = platform::text::italianDateText(blocco->value(QStringLiteral("idData")));
            // The text depends on whether an updater still holds the run: if it stopped halfway,
            // interruptedUpdateMessage is used; otherwise the warning asks the user to wait.
            const QString text =
                updateRunStopped(host->percorso())
                    ? platform::systemdb::interruptedUpdateMessage(day, blocco->text(QStringLiteral("Orario")),
                                                                   blocco->text(QStringLiteral("descrizione")))
                    : QStringLiteral("Attenzione!! E' stato lanciato l'aggiornamento del programma in data ") + day + CR
                        + QStringLiteral("L'aggiornamento ha avuto inizio alle ore ")
                        + blocco->text(QStringLiteral("Orario")) + CR + blocco->text(QStringLiteral("descrizione")) + CR
                        + CR + QStringLiteral("Attendere la fine dell'aggiornamento prima di rientrare nel programma.");
            const Button risposta = MsgBox(text + CR + CR + QStringLiteral("Chiudo il programma?"),
                                           Button::Ok | Button::Cancel, Icon::Information, {}, {}, this);
            // Timer1 stops whichever button was pressed. After Annulla, this tick still runs the
            // backup check below, but no later tick comes.
            Timer1->stop();
            if (risposta == Button::Ok) {
                QDialog::done(QDialog::Rejected);
                Form_Unload();
                quitProgram();
                return;
            }
        }
        // With automatic backup on, each tick rereads the backup folder from the settings and
        // searches it again.
        if (automaticBackup()) {
            txtPercorso->setText(platform::settings::GetSetting(QStringLiteral("Backup"), QStringLiteral("Parametri"),
                                                                QStringLiteral("Percorso"), QString()));
            CaricaDitteBackup();
        }
    } catch (const platform::Error& e) {
        qCInfo(lcLogin) << "update lock:" << e.numberAndDescription();
        // Any error raised in this tick leads to an attempt to create the update-lock table; the
        // error itself is only logged.
        CreaTabellaAggiornamento();
    }
}

void frmLogin::CreaTabellaAggiornamento()
{
    try {
        if (!m_state.host)
            return;
        createUpdateLockTable(*m_state.host);
    } catch (const platform::Error& e) {
        platform::ui::showError(e, {.icon = Icon::None, .wording = platform::ui::ErrorWording::DescriptionOnly}, this);
    }
}

void frmLogin::CaricaDitteBackup()
{
    const QString folder = txtPercorso->text();
    // List1 is cleared first, so each call reflects only the files found now.
    List1->clear();
    long fileCount = 0;
    long folderCount = 0;
    // No folder set: nothing to search (the drive's root is not a backup folder).
    if (!folder.trimmed().isEmpty())
        FindFilesAPI(folder, QStringLiteral("*.mdb"), fileCount, folderCount);

    platform::host::Applicazione* host = m_state.host;
    try {
        if (!host)
            return;
        // When no files are found, entries added earlier are withdrawn, but only if an addition
        // has already happened (the flag is false).
        if (List1->count() == 0) {
            if (!m_ditteBackupDaAggiungere) {
                deleteSimulatedCompanies(*host);
                // Every entry added from the backup folder goes, not only the last.
                for (const QString& codice : std::as_const(m_ditteSimulate)) {
                    for (int i = CmbAzienda->count() - 1; i >= 0; --i) {
                        if (CmbAzienda->itemText(i) == codice) {
                            CmbAzienda->removeItem(i);
                            break;
                        }
                    }
                }
                // The flag is not set back to true here, so files that appear later are not added
                // again while this window is open.
                m_ditteSimulate.clear();
            }
            return;
        }
        // If files were found but have already been added, there is nothing more to do, so the
        // list is not filled twice.
        if (!m_ditteBackupDaAggiungere)
            return;
        m_ditteBackupDaAggiungere = false;
        const auto aziende = openCompanies(*host);
        for (int i = 0; i < List1->count(); ++i) {
            const QString file = List1->item(i)->text();
            // Each file gives one company-list entry, recorded in m_ditteSimulate so it can be
            // removed later, and one simulated-company row through the open companies recordset.
            const QString codice = simulatedCompanyCode(file);
            CmbAzienda->addItem(codice);
            m_ditteSimulate << codice;
            addSimulatedCompany(*aziende, file);
        }
    } catch (const platform::Error& e) {
        platform::ui::showError(e, {.icon = Icon::None, .wording = platform::ui::ErrorWording::DescriptionOnly}, this);
    }
}

qint64 frmLogin::FindFilesAPI(QString folder, const QString& pattern, long& fileCount, long& folderCount)
{
    // The trailing slash lets paths be built by concatenation: bk becomes bk/, and a.mdb inside it
    // is listed as bk/a.mdb.
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    const QDir dir(folder);

    QStringList subfolders;
    for (const QString& name :
         dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::NoSymLinks, QDir::Name)) {
        // folderCount is passed by reference to every level of the recursion, so the limit covers
        // the whole tree; once the count exceeds 100, no more subfolders are listed.
        if (folderCount > 100)
            break;
        subfolders << name;
        ++folderCount;
    }

    qint64 total = 0;
    // QDir name filters ignore case by default, so *.mdb also finds .MDB files. This folder's
    // files are listed in name order before any subfolder is searched.
    for (const QFileInfo& file : dir.entryInfoList({pattern}, QDir::Files | QDir::Hidden | QDir::System, QDir::Name)) {
        ++fileCount;
        total += file.size();
        List1->addItem(folder + file.fileName());
    }

    for (const QString& subfolder : std::as_const(subfolders))
        total += FindFilesAPI(folder + subfolder + QLatin1Char('/'), pattern, fileCount, folderCount);
    return total;
}

void openLoginWindow(ProgramState& state)
{
    // Modal: this returns when the login window closes, and the window is destroyed on return.
    frmLogin login(state);
    login.exec();
}

void openLoginWindowModeless(ProgramState& state)
{
    auto* login = new frmLogin(state);
    // The window deletes itself when it closes, since no caller keeps the pointer.
    login->setAttribute(Qt::WA_DeleteOnClose);
    login->show();
}

} // namespace varello
