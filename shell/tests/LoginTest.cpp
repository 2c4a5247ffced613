// The login window on the demo installation with the real host object.
#include "shell/tests/SessionFixture.h"

#include "platform/clock/Clock.h"
#include "platform/db/Recordset.h"
#include "platform/host/Applicazione.h"
#include "platform/security/PasswordHash.h"
#include "platform/settings/Settings.h"
#include "platform/systemdb/UpdateRunLock.h"
#include "shell/src/FrmMainMenu.h"
#include "shell/src/SessionTables.h"
#include "shell/src/frmLogin.h"

#include <QComboBox>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QTimer>

using platform::ui::Button;
using platform::ui::Icon;
using varello::frmLogin;

namespace {

// Selects items by exact text. For a value the list lacks, findText returns -1, and
// setCurrentIndex(-1) leaves no item selected; NoCompanyChosenAsksForOne relies on this.
void fill(frmLogin& login, const QString& user, const QString& company, const QString& password)
{
    auto* users = login.findChild<QComboBox*>(QStringLiteral("txtUserName"));
    auto* companies = login.findChild<QComboBox*>(QStringLiteral("CmbAzienda"));
    users->setCurrentIndex(users->findText(user));
    companies->setCurrentIndex(companies->findText(company));
    login.findChild<QLineEdit*>(QStringLiteral("txtPassword"))->setText(password);
}

// Item texts in list order, so tests can compare the company list before and after simulated
// companies are added.
QStringList companyList(frmLogin& login)
{
    QStringList entries;
    auto* companies = login.findChild<QComboBox*>(QStringLiteral("CmbAzienda"));
    for (int i = 0; i < companies->count(); ++i)
        entries << companies->itemText(i);
    return entries;
}

// Reads the raw Password column of one operator through a bound parameter, with no hashing or case
// change.
QString storedPassword(platform::db::Connection& company, const QString& code)
{
    return company.scalar(QStringLiteral("select Password from operatori where CodiceUtente=?"), {code}).toString();
}

TEST_F(SessionTest, LoginInOtherCaseOpensTheMainWindowAndHashesThePassword)
{
    startProgram();
    // A row still in plain text, as an older installation may hold one.
    demo()->execute(QStringLiteral("update operatori set Password='admin' where CodiceUtente='ADMIN'"));
    // Checks the premise first: if the update did not take, the hashing checks below would prove
    // nothing.
    ASSERT_EQ(storedPassword(*demo(), QStringLiteral("ADMIN")), QStringLiteral("admin"));
    {
        // Scoped so the login window is destroyed before the box, state, log and settings checks
        // that follow.
        frmLogin login(state);
        EXPECT_EQ(login.windowTitle(), QStringLiteral("..:: Accesso al sistema ::.."));
        // Mixed-case password against the stored lower-case 'admin': the login is expected to
        // compare without regard to case.
        fill(login, QStringLiteral("ADMIN"), QStringLiteral("DEMO"), QStringLiteral("AdMiN"));
        login.cmdOK_Click();

        // On failure the message joins every box shown, which usually tells why the login was
        // refused.
        ASSERT_NE(login.mainWindow(), nullptr) << boxes->shownTexts().join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(login.mainWindow()->isVisible());
        EXPECT_TRUE(login.mainWindow()->isMaximized());
        EXPECT_EQ(login.result(), QDialog::Accepted);
    }
    EXPECT_TRUE(boxes->shown().isEmpty()) << boxes->shownTexts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(state.operatore, QStringLiteral("ADMIN"));
    EXPECT_EQ(state.ditta, QStringLiteral("DEMO"));
    // Exactly one log row for the successful login, whose last field is null.
    EXPECT_EQ(accessLog(*demo()), QStringList{QStringLiteral("ADMIN|Login Ok|null")});
    // A successful login remembers operator and company under Varello/Login. These are the keys
    // LoginFocusTest seeds before opening the window.
    EXPECT_EQ(platform::settings::GetSetting(QStringLiteral("Varello"), QStringLiteral("Login"), QStringLiteral("User")),
              QStringLiteral("ADMIN"));
    EXPECT_EQ(platform::settings::GetSetting(QStringLiteral("Varello"), QStringLiteral("Login"), QStringLiteral("Azienda")),
              QStringLiteral("DEMO"));

    // The plain row is now a hash that still ignores case.
    const QString stored = storedPassword(*demo(), QStringLiteral("ADMIN"));
    // isHashed together with the absence of 'admin' in any case shows that the plain text was
    // replaced, and not kept beside the hash.
    EXPECT_TRUE(platform::security::isHashed(stored)) << stored.toStdString();
    EXPECT_FALSE(stored.contains(QLatin1String("admin"), Qt::CaseInsensitive));

    // The next login reads the remembered operator and company and checks the hash.
    frmLogin again(state);
    EXPECT_EQ(again.findChild<QComboBox*>(QStringLiteral("txtUserName"))->currentText(), QStringLiteral("ADMIN"));
    EXPECT_EQ(again.findChild<QComboBox*>(QStringLiteral("CmbAzienda"))->currentText(), QStringLiteral("DEMO"));
    // Upper-case 'ADMIN' this time, so case is ignored against the hash as well as against plain
    // text.
    again.findChild<QLineEdit*>(QStringLiteral("txtPassword"))->setText(QStringLiteral("ADMIN"));
    again.cmdOK_Click();
    EXPECT_NE(again.mainWindow(), nullptr);
    // The stored value is unchanged, so a row that is already hashed is not hashed again on a
    // later login.
    EXPECT_EQ(storedPassword(*demo(), QStringLiteral("ADMIN")), stored);
}

// One refused attempt: the chosen operator and typed password, the expected box text, title and
// icon, the action written to the access log, and the control expected to hold focus afterwards.
struct RefusedCase {
    const char* name;
    const char* user;
    const char* password;
    const char* box;
    const char* title;
    Icon icon;
    const char* azione;
    const char* focus;
};

void PrintTo(const RefusedCase& c, std::ostream* os)
{
    *os << c.name;
}

class RefusedLogin : public SessionTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedLogin, ShowsItsBoxLogsWithoutThePasswordAndStaysOpen)
{
    const RefusedCase& c = GetParam();
    // An operator of the login list that the demo company does not know.
    brixola()->execute(QStringLiteral("insert into operatori (CodiceUtente) values ('OSPITE')"));
    startProgram();
    frmLogin login(state);
    // Shown so the later isVisible() check can tell that the refusal left the window open.
    login.show();
    fill(login, QString::fromUtf8(c.user), QStringLiteral("DEMO"), QString::fromUtf8(c.password));

    login.cmdOK_Click();

    // Exactly one box per refused attempt; the message lists all of them if more appear.
    ASSERT_EQ(boxes->shown().size(), 1) << boxes->shownTexts().join(QLatin1Char('|')).toStdString();
    const auto& box = boxes->shown().first().message;
    EXPECT_EQ(box.text, QString::fromUtf8(c.box));
    EXPECT_EQ(box.title, QString::fromUtf8(c.title));
    EXPECT_EQ(box.icon, c.icon);
    EXPECT_EQ(login.mainWindow(), nullptr);
    EXPECT_TRUE(login.isVisible());
    EXPECT_TRUE(state.host->ChiudiFinestre());
    // The log row is operator, case action and null, e.g. 'ADMIN|PWD errata|null' for
    // WrongPassword. The typed password appears nowhere in it.
    EXPECT_EQ(accessLog(*demo()), QStringList{QString::fromUtf8(c.user) + QLatin1Char('|') + QString::fromUtf8(c.azione)
                                              + QStringLiteral("|null")});
    // Focus goes back to the control to correct: txtPassword for a bad password, txtUserName for
    // an operator the company lacks.
    EXPECT_EQ(login.focusWidget() ? login.focusWidget()->objectName() : QString(), QString::fromUtf8(c.focus));
    // A second attempt adds its own row.
    login.cmdOK_Click();
    // The second click on the same filled window writes its own row, and neither refusal stores
    // the operator as remembered.
    EXPECT_EQ(accessLog(*demo()).size(), 2);
    EXPECT_TRUE(platform::settings::GetSetting(QStringLiteral("Varello"), QStringLiteral("Login"), QStringLiteral("User")).isEmpty());
}

// EmptyPassword is refused like a wrong one because ADMIN has a stored password here. Compare
// NullPasswordAcceptsAnEmptyFieldAndStaysNull, where the column is null.
INSTANTIATE_TEST_SUITE_P(
    Login, RefusedLogin,
    ::testing::Values(
        RefusedCase{"WrongPassword", "ADMIN", "admin1", "Password non valida. Riprovare.", "Accesso", Icon::None,
                    "PWD errata", "txtPassword"},
        RefusedCase{"EmptyPassword", "ADMIN", "", "Password non valida. Riprovare.", "Accesso", Icon::None,
                    "PWD errata", "txtPassword"},
        RefusedCase{"NotInTheCompany", "OSPITE", "admin",
                    "Utente Non Abilitato!!. Richiedere l'autorizzazione all'amministratore del sistema", "Varello",
                    Icon::Exclamation, "Non abilitato", "txtUserName"}),
    [](const ::testing::TestParamInfo<RefusedCase>& param) { return std::string(param.param.name); });

TEST_F(SessionTest, NullPasswordAcceptsAnEmptyFieldAndStaysNull)
{
    // Null password set before startProgram; an empty field then matches it.
    demo()->execute(QStringLiteral("update operatori set Password=Null where CodiceUtente='ADMIN'"));
    startProgram();
    frmLogin login(state);
    fill(login, QStringLiteral("ADMIN"), QStringLiteral("DEMO"), QString());
    login.cmdOK_Click();
    EXPECT_NE(login.mainWindow(), nullptr);
    // The column stays null after the accepted login, so no hash is written for the empty field.
    EXPECT_TRUE(demo()->scalar(QStringLiteral("select Password from operatori where CodiceUtente='ADMIN'")).isNull());
}

TEST_F(SessionTest, NoCompanyChosenAsksForOne)
{
    startProgram();
    frmLogin login(state);
    // 'NESSUNA' is not in the company list, so fill leaves no company selected.
    fill(login, QStringLiteral("ADMIN"), QStringLiteral("NESSUNA"), QStringLiteral("admin"));
    login.cmdOK_Click();
    ASSERT_EQ(boxes->shown().size(), 1);
    EXPECT_EQ(boxes->shown().first().message.text,
              QStringLiteral("Attenzione!!  ADMIN , devi selezionare una azienda prima di procedere."));
    EXPECT_EQ(boxes->shown().first().message.title, QStringLiteral("Dati Mancanti"));
    // No log row: the missing company is caught before any attempt is recorded.
    EXPECT_TRUE(accessLog(*demo()).isEmpty());
}

// A company whose database cannot be reached: its box, no log row, no session row.
TEST_F(SessionTest, CompanyThatCannotBeOpened)
{
    auto suite = brixola();
    suite->execute(QStringLiteral("insert into aziende (CodiceAzienda, NomeEsteso, connessione, Database, connessione2, "
                                  "AddPath, Master, Simulazione, Demo) values (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                   {QStringLiteral("MANCA"), QStringLiteral("File mancante"),
                    QStringLiteral("Driver={Microsoft Access Driver (*.mdb)};Dbq="), QStringLiteral("Manca.mdb"),
                    QStringLiteral(";Uid=Admin;Pwd=;"), true, false, false, false});
    suite->execute(QStringLiteral("insert into aziende (CodiceAzienda, NomeEsteso, connessione, Database, connessione2, "
                                  "AddPath, Master, Simulazione, Demo) values (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                   {QStringLiteral("SPENTA"), QStringLiteral("Server fermo"),
                    QStringLiteral("Driver={MySQL ODBC 8.0 Driver};Server=127.0.0.1;Port=1;Database=x;Uid=brx;Pwd=brx;"),
                    QString(), QString(), false, false, false, false});
    startProgram();
    // Session rows counted before any attempt, so the final check shows that the failed opens
    // added none.
    const int sessionsBefore = licenza()->scalar(QStringLiteral("select count(*) from Connessioni")).toInt();
    for (const QString& company : {QStringLiteral("MANCA"), QStringLiteral("SPENTA")}) {
        // Cleared each round so each company is judged by its own single box.
        boxes->clear();
        frmLogin login(state);
        fill(login, QStringLiteral("ADMIN"), company, QStringLiteral("admin"));
        login.cmdOK_Click();
        ASSERT_EQ(boxes->shown().size(), 1) << company.toStdString();
        EXPECT_EQ(boxes->shown().first().message.text, QStringLiteral("Attenzione!! impossibile aprire l'azienda selezionata"));
        EXPECT_EQ(boxes->shown().first().message.icon, Icon::Critical);
        // The box must not carry the connection string's credentials.
        EXPECT_FALSE(boxes->shown().first().message.text.contains(QLatin1String("brx")));
        EXPECT_EQ(login.mainWindow(), nullptr);
    }
    EXPECT_EQ(licenza()->scalar(QStringLiteral("select count(*) from Connessioni")).toInt(), sessionsBefore);
    EXPECT_TRUE(accessLog(*demo()).isEmpty());
}

TEST_F(SessionTest, StaleSessionsCloseAtLoadAndEverySevenSeconds)
{
    // Just after midnight: yesterday's session is stale, today's is not.
    const QDateTime now(QDate(2026, 1, 2), QTime(0, 5));
    // Pins the program's clock for this scope, so the inserted 'now' and 'now minus one day' have
    // a fixed relation to today.
    const platform::clock::ScopedNow day(now);
    auto system = licenza();
    const QString insert = QStringLiteral("insert into Connessioni (NomePc, NomeUtente, IndirizzoIp, dataInizio, attiva) "
                                          "values (?, ?, ?, ?, ?)");
    // Four rows, one for each rule of the stale-session query: started the day before, IP
    // 'LocalHost', empty user name, and a plain current session that must stay active.
    system->execute(insert, {QStringLiteral("ieri"), QStringLiteral("ADMIN"), QStringLiteral("10.0.0.2"), now.addDays(-1), true});
    system->execute(insert, {QStringLiteral("locale"), QStringLiteral("ADMIN"), QStringLiteral("LocalHost"), now, true});
    system->execute(insert, {QStringLiteral("vuoto"), QString(QLatin1String("")), QStringLiteral("10.0.0.3"), now, true});
    system->execute(insert, {QStringLiteral("oggi"), QStringLiteral("ADMIN"), QStringLiteral("10.0.0.4"), now, true});
    startProgram();

    // Building the window runs the first stale-session pass; nothing else is called before the
    // check.
    frmLogin login(state);

    // Each row as 'NomePc=1' or 'NomePc=0', ordered by id, so the expected list follows insert
    // order.
    const auto active = [&] {
        QStringList rows;
        auto all = licenza()->openRecordset(QStringLiteral("select * from Connessioni order by id"));
        for (; !all->eof(); all->moveNext())
            rows << all->text(QStringLiteral("NomePc")) + QLatin1Char('=')
                        + (all->value(QStringLiteral("attiva")).toBool() ? QStringLiteral("1") : QStringLiteral("0"));
        return rows;
    };
    EXPECT_EQ(active(), (QStringList{"ieri=0", "locale=0", "vuoto=0", "oggi=1"}));
    auto closed = licenza()->openRecordset(QStringLiteral("select * from Connessioni where NomePc='ieri'"));
    // The closed row's datafine takes the pinned day, not the day the session started.
    EXPECT_EQ(closed->value(QStringLiteral("datafine")).toDate(), QDate(2026, 1, 2));

    auto* timer = login.findChild<QTimer*>(QStringLiteral("TimerAccesso"));
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->interval(), 7000);
    EXPECT_TRUE(timer->isActive());
    // A row added after the load stays active until the next pass. Calling TimerAccesso_Timer
    // directly runs that pass without waiting 7 seconds.
    system->execute(insert, {QStringLiteral("dopo"), QStringLiteral("ADMIN"), QStringLiteral("LocalHost"), now, true});
    login.TimerAccesso_Timer();
    EXPECT_EQ(active().last(), QStringLiteral("dopo=0"));
    // Closing stale sessions shows no box.
    EXPECT_TRUE(boxes->shown().isEmpty());
}

// Without the system connection every session check shows its box and goes
// no further; the login itself still works.
TEST_F(SessionTest, SessionCheckWithoutTheSystemConnection)
{
    startProgram();
    // Dropping the system connection after startup makes every session check fail. The window's
    // constructor already runs one check, hence one box before any tick.
    state.sistema.reset();
    frmLogin login(state);
    ASSERT_EQ(boxes->shown().size(), 1);
    EXPECT_TRUE(boxes->shown().first().message.text.startsWith(
        QStringLiteral("Si è verificato un errore nella funzione: TorOpenRecordset\r")));
    login.TimerAccesso_Timer();
    // The timer pass fails the same way and adds a second box.
    EXPECT_EQ(boxes->shown().size(), 2);

    fill(login, QStringLiteral("ADMIN"), QStringLiteral("DEMO"), QStringLiteral("admin"));
    login.cmdOK_Click();
    EXPECT_NE(login.mainWindow(), nullptr);
    // Still two boxes: the login itself does not touch the system connection.
    EXPECT_EQ(boxes->shown().size(), 2);
}

TEST_F(SessionTest, UpdateLockOffersToEndTheProgram)
{
    // The Tidewell row supplies the time and description the box quotes. The run lock taken below
    // marks the update as running.
    licenza()->execute(QStringLiteral("insert into Tidewell (idData, Orario, descrizione) values (?, ?, ?)"),
                       {QDate(2024, 3, 5), QStringLiteral("10:15:00"), QStringLiteral("Aggiornamento database in corso")});
    // The updater is running.
    const auto running = platform::systemdb::UpdateRunLock::hold(folder);
    startProgram();
    frmLogin login(state);
    auto* timer = login.findChild<QTimer*>(QStringLiteral("Timer1"));
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->interval(), 9000);
    EXPECT_TRUE(timer->isActive());

    // Cancel: no more checks while the window is open.
    boxes->answerBox(Button::Cancel);
    // Shortened from 9000 ms so waitUntil sees the box without a nine-second wait.
    timer->setInterval(20);
    ASSERT_TRUE(waitUntil([&] { return !boxes->shown().isEmpty(); }));
    const auto& box = boxes->shown().first().message;
    EXPECT_TRUE(box.text.startsWith(QStringLiteral("Attenzione!! E' stato lanciato l'aggiornamento del programma in data ")));
    EXPECT_TRUE(box.text.endsWith(QStringLiteral("\rL'aggiornamento ha avuto inizio alle ore 10:15:00\rAggiornamento "
                                                 "database in corso\r\rAttendere la fine dell'aggiornamento prima di "
                                                 "rientrare nel programma.\r\rChiudo il programma?")));
    EXPECT_EQ(box.buttons, Button::Ok | Button::Cancel);
    EXPECT_EQ(box.icon, Icon::Information);
    // Answering Cancel stopped the timer, so this window makes no further checks.
    EXPECT_FALSE(timer->isActive());
    // endings records the exit codes requested; empty means Cancel did not end the program.
    EXPECT_TRUE(endings.isEmpty());

    // OK ends the program.
    frmLogin other(state);
    boxes->answerBox(Button::Ok);
    other.Timer1_Timer();
    EXPECT_EQ(endings, QList<int>{0});
}

// The updater was killed while installing: its row stays and nobody holds its run.
TEST_F(SessionTest, AnUpdateThatStoppedHalfwayIsToldToBeRunAgain)
{
    licenza()->execute(QStringLiteral("insert into Tidewell (idData, Orario, descrizione) values (?, ?, ?)"),
                       {QDate(2024, 3, 5), QStringLiteral("10:15:00"),
                        QStringLiteral("Installazione degli aggiornamenti in corso")});
    {
        // The lock is released when this block ends, so the row remains with no run holding the
        // lock.
        const auto ended = platform::systemdb::UpdateRunLock::hold(folder);
    }
    startProgram();
    frmLogin login(state);
    boxes->answerBox(Button::Ok);
    // Answered OK, so the check ends the program just as it does for a running update.
    login.Timer1_Timer();
    ASSERT_EQ(boxes->shown().size(), 1);
    const auto& box = boxes->shown().first().message;
    // The day in the workstation's regional form, as the running update's box has it.
    EXPECT_TRUE(box.text.startsWith(QStringLiteral("Attenzione!! L'aggiornamento del programma lanciato in data ")));
    EXPECT_TRUE(box.text.endsWith(QStringLiteral(
        " alle ore 10:15:00 si è interrotto prima della fine (Installazione degli aggiornamenti in corso).\rAlcuni "
        "file possono essere ancora quelli della versione precedente: eseguire di nuovo l'aggiornamento.\r\rChiudo "
        "il programma?")))
        << box.text.toStdString();
    EXPECT_EQ(box.buttons, Button::Ok | Button::Cancel);
    EXPECT_EQ(endings, QList<int>{0});
}

TEST_F(SessionTest, MissingUpdateLockTableIsCreated)
{
    // Without the table, a check is expected to create it empty and show no box.
    licenza()->execute(QStringLiteral("drop table Tidewell"));
    startProgram();
    frmLogin login(state);
    login.Timer1_Timer();
    EXPECT_TRUE(boxes->shown().isEmpty());
    EXPECT_EQ(licenza()->scalar(QStringLiteral("select count(*) from Tidewell")).toInt(), 0);
}

TEST_F(SessionTest, CancelEndsTheProgram)
{
    startProgram();
    {
        frmLogin login(state);
        // Cancel requests exit code 0 and rejects the dialog.
        login.cmdCancel_Click();
        EXPECT_EQ(endings, QList<int>{0});
        EXPECT_EQ(login.result(), QDialog::Rejected);
    }
    {
        frmLogin login(state);
        login.show();
        // Escape on a shown window takes the same path: a second exit code 0, and the window
        // hides.
        QTest::keyClick(&login, Qt::Key_Escape);
        EXPECT_EQ(endings, (QList<int>{0, 0}));
        EXPECT_FALSE(login.isVisible());
    }
    // Closed as a window: it goes, and the program with its last window.
    frmLogin login(state);
    login.show();
    // A plain close() hides the window and stops Timer1 but adds no exit request, so endings stays
    // at two.
    login.close();
    EXPECT_FALSE(login.isVisible());
    EXPECT_FALSE(login.findChild<QTimer*>(QStringLiteral("Timer1"))->isActive());
    EXPECT_EQ(endings.size(), 2);
}

// A refused attempt opened the company and wrote the session row; ending the
// program from the login releases the host, which closes that row.
TEST_F(SessionTest, EndingAfterARefusedAttemptClosesTheSessionRow)
{
    startProgram();
    // Recounts active session rows on each call, so before and after are read fresh.
    const auto activeRows = [this] {
        return licenza()->scalar(QStringLiteral("select count(*) from Connessioni where attiva<>0")).toInt();
    };
    const int before = activeRows();
    frmLogin login(state);
    fill(login, QStringLiteral("ADMIN"), QStringLiteral("DEMO"), QStringLiteral("sbagliata"));
    // Wrong password: the company was opened and its session row written, even though the login
    // was refused.
    login.cmdOK_Click();
    ASSERT_EQ(login.mainWindow(), nullptr);
    ASSERT_EQ(activeRows(), before + 1);

    login.cmdCancel_Click();

    EXPECT_EQ(endings, QList<int>{0});
    // Cancel leaves state.host null, and that release is what closes the row added by the refused
    // attempt.
    EXPECT_EQ(state.host, nullptr);
    EXPECT_EQ(activeRows(), before);
}

// Backup files offered as simulated companies, and all of them taken away again.
TEST_F(SessionTest, BackupFilesBecomeSimulatedCompaniesOnce)
{
    // Three .mdb files in either case, one in a subfolder, plus a .txt that must not become a
    // company.
    const QString backup = path(QStringLiteral("backup"));
    QDir().mkpath(backup + QStringLiteral("/Ditta"));
    for (const char* name : {"Ditta/base_20140101.mdb", "b.mdb", "VECCHIA.MDB", "note.txt"})
        writeFile(QStringLiteral("backup/") + QLatin1String(name), "x");
    // Automatic backup enabled and pointed at the folder, so the timer looks there.
    platform::settings::SaveSetting(QStringLiteral("Backup"), QStringLiteral("Parametri"), QStringLiteral("Automatico"),
                                    QStringLiteral("True"));
    platform::settings::SaveSetting(QStringLiteral("Backup"), QStringLiteral("Parametri"), QStringLiteral("Percorso"), backup);
    startProgram();
    frmLogin login(state);
    const QStringList real = companyList(login);

    // Two timer passes, yet each backup is expected once.
    login.Timer1_Timer();
    login.Timer1_Timer();

    // Expected order: VECCHIA.MDB, b.mdb, then the subfolder's file, all appended after the real
    // companies.
    const QStringList expected{varello::simulatedCompanyCode(backup + QStringLiteral("/VECCHIA.MDB")),
                               varello::simulatedCompanyCode(backup + QStringLiteral("/b.mdb")),
                               varello::simulatedCompanyCode(backup + QStringLiteral("/Ditta/base_20140101.mdb"))};
    EXPECT_EQ(companyList(login), real + expected);
    // All three rows are flagged simulated, demo and master at once.
    EXPECT_EQ(brixola()->scalar(QStringLiteral("select count(*) from aziende where simulazione<>0 and demo<>0 and master<>0")).toInt(), 3);
    auto row = brixola()->openRecordset(QStringLiteral("select * from aziende where CodiceAzienda=?"), {expected.at(1)});
    ASSERT_FALSE(row->isEmpty());
    EXPECT_EQ(row->text(QStringLiteral("Database")), backup + QStringLiteral("/b.mdb"));
    // The Access connection pieces, with the backup file's full path stored in Database.
    EXPECT_EQ(row->text(QStringLiteral("connessione")), QStringLiteral("Driver={Microsoft Access Driver (*.mdb)};Dbq="));
    EXPECT_EQ(row->text(QStringLiteral("connessione2")), QStringLiteral(";Uid=Admin;Pwd=;"));

    // The folder emptied: every simulated company leaves the list and the table.
    for (const char* name : {"Ditta/base_20140101.mdb", "b.mdb", "VECCHIA.MDB"})
        QFile::remove(backup + QLatin1Char('/') + QLatin1String(name));
    // With the files deleted, one pass removes every simulated company from both the list and the
    // aziende table.
    login.Timer1_Timer();
    EXPECT_EQ(companyList(login), real);
    EXPECT_EQ(brixola()->scalar(QStringLiteral("select count(*) from aziende where simulazione<>0")).toInt(), 0);
    EXPECT_TRUE(boxes->shown().isEmpty()) << boxes->shownTexts().join(QLatin1Char('|')).toStdString();

    // A new load of the window starts without them.
    writeFile(QStringLiteral("backup/c.mdb"), "x");
    // c.mdb arrives after this window already made its one addition, so it is not listed. A new
    // window also starts with only the real companies.
    login.Timer1_Timer();
    EXPECT_EQ(companyList(login), real) << "added at most once per load of the window";
    frmLogin reloaded(state);
    EXPECT_EQ(companyList(reloaded), real);
}

struct CodeCase {
    const char* path;
    const char* code;
    const char* name;
};

// The name is the full path with ':', '\' and '/' turned into '_'. The code is the last 12
// characters of that name without its extension: 'C__b.mdb' gives 'C__b', and 'base_20140101'
// loses its leading 'b'.
TEST(SessionTables, SimulatedCompanyCodeAndName)
{
    for (const CodeCase& c : {CodeCase{"C:\\Backup\\Ditta\\base_20140101.mdb", "ase_20140101", "C__Backup_Ditta_base_20140101.mdb"},
                              CodeCase{"C:\\b.mdb", "C__b", "C__b.mdb"},
                              CodeCase{"C:\\Backup\\ARCHIVIO_VECCHIO.MDB", "IVIO_VECCHIO", "C__Backup_ARCHIVIO_VECCHIO.MDB"},
                              CodeCase{"/srv/backup/base_20140101.mdb", "ase_20140101", "_srv_backup_base_20140101.mdb"}}) {
        EXPECT_EQ(varello::simulatedCompanyCode(QString::fromUtf8(c.path)), QString::fromUtf8(c.code)) << c.path;
        EXPECT_EQ(varello::simulatedCompanyName(QString::fromUtf8(c.path)), QString::fromUtf8(c.name)) << c.path;
    }
}

TEST(SessionTables, StaleSessionSelectionKeepsItsStatement)
{
    // The day is written as #MM-DD-YYYY#: March 5, 2024 gives #03-05-2024#, and sessions started
    // before it count as stale.
    EXPECT_EQ(varello::staleSessionsQuery(QDate(2024, 3, 5)),
              QStringLiteral("select * from connessioni WHERE (Connessioni.IndirizzoIp='LocalHost' or "
                             "Connessioni.datainizio<#03-05-2024# or Connessioni.NomeUtente ='')  and "
                             "Connessioni.attiva <> 0 ;"));
}

} // namespace
