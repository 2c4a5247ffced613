// The administrator login, on the demo company (SQLite) and on a company laid on
// the MariaDB test server.
#include "console/src/FrmAmministrazione.h"
#include "console/tests/ConsoleFixture.h"
#include "platform/db/Recordset.h"
#include "platform/host/tests/InstallationCopy.h"
#include "platform/security/PasswordHash.h"
#include "platform/settings/Settings.h"
#include "tests/support/MariaDbTestServer.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QTcpServer>
#include <QTest>

namespace {

using platform::db::ConnectionPtr;

// Box expected when the password is wrong or the operator is not an administrator.
const QString kRefused = QStringLiteral("Attenzione|Attenzione la password non è corretta o i diritti insufficenti "
                                        "per eseguire il programma, modificare la password o l'utente di accesso");
// Second box, shown when the chosen company cannot be opened.
const QString kCannotConnect = QStringLiteral("Attenzione|Attenzione non è possibile collegarsi all'azienda "
                                              "specificata, selezionare un altra azienda nell'elenco o verificare di "
                                              "avere i diritti di accesso alla rete.");

// Reads what the login remembered under BrixolaAdmin/Login.
QString setting(const QString& key)
{
    return platform::settings::GetSetting(QStringLiteral("BrixolaAdmin"), QStringLiteral("Login"), key);
}

// Accepted: the console opens; Refused: the kRefused box; Nothing: no window and no box;
// NoCompany: the missing-company box.
enum class Outcome { Accepted, Refused, Nothing, NoCompany };

struct LoginCase {
    const char* name;
    const char* code;
    std::optional<QString> stored;          // the company row's password (Null: nullopt)
    std::optional<bool> amministratore;     // Null: nullopt
    // False: the operator is only in the suite's login list, not in the company's operatori.
    bool inCompany;
    const char* typed;
    // False leaves the company list with no selection.
    bool chooseCompany;
    Outcome outcome;
};

// Passwords match without regard to case, whether stored plain or hashed; a null password matches
// an empty box; a null Amministratore counts as no. MARIO appears twice and is added once.
const LoginCase kLoginCases[] = {
    {"PlainPasswordInAnotherCase", "MARIO", QStringLiteral("Segreta"), true, true, "sEGRETA", true, Outcome::Accepted},
    {"HashedPasswordInAnotherCase", "ANNA", platform::security::hashPassword(QStringLiteral("Chiave")), true, true,
     "CHIAVE", true, Outcome::Accepted},
    {"NullPasswordEmptyBox", "VUOTO", std::nullopt, true, true, "", true, Outcome::Accepted},
    {"WrongPassword", "LUCA", QStringLiteral("giusta"), true, true, "sbagliata", true, Outcome::Refused},
    {"NotAdministrator", "CASSA", QStringLiteral("cassa"), false, true, "cassa", true, Outcome::Refused},
    {"NullAdministrator", "NULLO", QStringLiteral("nullo"), std::nullopt, true, "nullo", true, Outcome::Refused},
    {"NotInTheCompany", "ESTERNO", QStringLiteral("x"), true, false, "x", true, Outcome::Nothing},
    {"NoCompanyChosen", "MARIO", QStringLiteral("Segreta"), true, true, "Segreta", false, Outcome::NoCompany},
};

// Runs each test on the demo company as shipped (false) and on a copy moved to the MariaDB test
// server (true).
class LoginTest : public ConsoleTest, public ::testing::WithParamInterface<bool /* MariaDB */> {
protected:
    void SetUp() override
    {
        ConsoleTest::SetUp();
        // The SQLite case uses the fixture's own connection to the demo file.
        if (!GetParam()) {
            company = demo();
            return;
        }
        // An empty connection string means the move failed.
        const QString connection = hosttest::moveDemoToMariaDb(folder, kDatabase, QStringLiteral(BRX_MKINSTALL));
        ASSERT_FALSE(connection.isEmpty());
        company = platform::db::Connection::open(connection);
    }

    void TearDown() override
    {
        // The base TearDown runs first, closing windows and fixture connections, before the
        // company connection goes and the MariaDB database is dropped.
        ConsoleTest::TearDown();
        company.reset();
        if (GetParam())
            MariaDbTestServer::fromEnvironment().dropDatabase(kDatabase);
    }

    // A window at the end of its start-up, filled in, and the Login button pressed.
    void logIn(const QString& code, const QString& password, bool chooseCompany = true)
    {
        ASSERT_TRUE(startUp());
        auto* users = control<QComboBox>("txtUserName");
        // findText gives -1 for a code not in the list, which leaves no user selected.
        users->setCurrentIndex(users->findText(code));
        auto* companies = control<QComboBox>("CmbAzienda");
        // Index -1 clears the selection, for the NoCompany case.
        companies->setCurrentIndex(chooseCompany ? companies->findText(QStringLiteral("DEMO")) : -1);
        control<QLineEdit>("txtPassword")->setText(password);
        login->CmdLogin_Click();
    }

    QString storedPassword(const QString& code)
    {
        // Reads the stored password, plain or hashed, from the company database.
        return company->scalar(QStringLiteral("select Password from operatori where CodiceUtente=?"), {code}).toString();
    }

    // Tests run side by side, each in its own process.
    const QString kDatabase = QStringLiteral("brx_console_login_%1").arg(QCoreApplication::applicationPid());
    // Connection to the company database the login checks against, SQLite or MariaDB.
    ConnectionPtr company;
};

TEST_P(LoginTest, OnlyAnAdministratorWithItsPasswordGetsIn)
{
    for (const LoginCase& c : kLoginCases) {
        const QString code = QString::fromUtf8(c.code);
        // An operator is added only when neither database has it, so a code used by two cases is
        // inserted once.
        if (!company->scalar(QStringLiteral("select count(*) from operatori where CodiceUtente=?"), {code}).toInt()
            && !suite()->scalar(QStringLiteral("select count(*) from operatori where CodiceUtente=?"), {code}).toInt()) {
            if (c.inCompany)
                addOperator(*company, code, c.stored, c.amministratore);
            else
                suite()->execute(QStringLiteral("insert into operatori (CodiceUtente) values (?)"), {code});
        }
    }
    for (const LoginCase& c : kLoginCases) {
        SCOPED_TRACE(c.name);
        boxes->clear();
        // Remembered settings are cleared each round so the User check reflects only this login.
        platform::settings::DeleteSetting(QStringLiteral("BrixolaAdmin"), QStringLiteral("Login"));
        logIn(QString::fromUtf8(c.code), QString::fromUtf8(c.typed), c.chooseCompany);
        // Acceptance is judged by the console window appearing.
        const bool accepted = consoleWindow() != nullptr;
        switch (c.outcome) {
        case Outcome::Accepted:
            EXPECT_TRUE(accepted) << boxText().toStdString();
            EXPECT_TRUE(boxLines().isEmpty()) << boxText().toStdString();
            EXPECT_EQ(setting(QStringLiteral("User")), QString::fromUtf8(c.code));
            EXPECT_EQ(setting(QStringLiteral("Azienda")), QStringLiteral("DEMO"));
            // The login window is either deleted, leaving login null, or hidden.
            EXPECT_FALSE(login && login->isVisible()) << "the login window goes";
            EXPECT_EQ(state.UtenteCorrente, QString::fromUtf8(c.code));
            break;
        case Outcome::Refused:
            EXPECT_FALSE(accepted);
            EXPECT_EQ(boxLines(), QStringList{kRefused});
            break;
        case Outcome::Nothing:
            EXPECT_FALSE(accepted);
            EXPECT_TRUE(boxLines().isEmpty()) << boxText().toStdString();
            break;
        case Outcome::NoCompany:
            EXPECT_FALSE(accepted);
            EXPECT_EQ(boxLines(), QStringList{QStringLiteral("Dati Mancanti|Attenzione!!  ") + QString::fromUtf8(c.code)
                                              + QStringLiteral(" , devi selezionare una azienda prima di procedere.")});
            break;
        }
        if (c.outcome != Outcome::Accepted) {
            EXPECT_TRUE(setting(QStringLiteral("User")).isEmpty()) << "nothing remembered";
        }
        // The console window is removed so the next case starts without one.
        delete consoleWindow();
    }
    // The plain password of the accepted login is stored hashed from then on.
    EXPECT_TRUE(platform::security::isHashed(storedPassword(QStringLiteral("MARIO"))));
    // The hash also accepts the lower-case spelling "segreta".
    EXPECT_TRUE(platform::security::verifyPassword(QStringLiteral("segreta"), storedPassword(QStringLiteral("MARIO")))
                    .accepted);
    // Refused and unknown logins leave the rows as they were.
    EXPECT_EQ(storedPassword(QStringLiteral("LUCA")), QStringLiteral("giusta"));
    // No login case ends the program.
    EXPECT_TRUE(endedWith.isEmpty());
}

TEST_P(LoginTest, TheDemoAdministratorLogsInAndTheCompanyStaysOpen)
{
    logIn(QStringLiteral("ADMIN"), QStringLiteral("Admin"));
    ASSERT_TRUE(consoleWindow()) << boxText().toStdString();
    // After the login the company connection stays in the state and reads the company's operatori.
    ASSERT_TRUE(state.ConnessioneDitta);
    EXPECT_EQ(state.ConnessioneDitta->scalar(QStringLiteral("select count(*) from operatori where CodiceUtente=?"),
                                             {QStringLiteral("ADMIN")})
                  .toInt(),
              1);
    EXPECT_TRUE(platform::security::isHashed(storedPassword(QStringLiteral("ADMIN"))));
}

INSTANTIATE_TEST_SUITE_P(Console, LoginTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& param) {
                             // Names the two instances Sqlite and MariaDb.
                             return std::string(param.param ? "MariaDb" : "Sqlite");
                         });

// ---- companies that cannot be opened ------------------------------------------------

int closedPort()
{
    // Listens on a free local port only to learn its number; the server closes when probe goes out
    // of scope, so nothing listens there when the number is used.
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost))
        return 0;
    return probe.serverPort();
}

struct UnreachableCase {
    const char* name;
    const char* connection; // %1: a closed port
};

void PrintTo(const UnreachableCase& c, std::ostream* os)
{
    *os << c.name;
}

class UnreachableCompanyTest : public ConsoleTest, public ::testing::WithParamInterface<UnreachableCase> {};

TEST_P(UnreachableCompanyTest, ApriDittaShowsItsBoxWithoutThePasswordThenTheLoginsBox)
{
    const int port = closedPort();
    ASSERT_GT(port, 0);
    // The %1 in the case text becomes the port.
    addCompany(QStringLiteral("LONTANA"), QString::fromUtf8(GetParam().connection).arg(port));
    ASSERT_TRUE(startUp());
    auto* users = control<QComboBox>("txtUserName");
    users->setCurrentIndex(users->findText(QStringLiteral("ADMIN")));
    auto* companies = control<QComboBox>("CmbAzienda");
    companies->setCurrentIndex(companies->findText(QStringLiteral("LONTANA")));
    control<QLineEdit>("txtPassword")->setText(QStringLiteral("admin"));
    login->CmdLogin_Click();

    const QStringList lines = boxLines();
    // ApriDitta's own error box comes first, then the login's kCannotConnect box.
    ASSERT_EQ(lines.size(), 2) << boxText().toStdString();
    EXPECT_TRUE(lines.at(0).startsWith(QStringLiteral("Errore|"))) << lines.at(0).toStdString();
    EXPECT_TRUE(lines.at(0).endsWith(QStringLiteral("\r\rErrore nella funzione ApriDitta Parametro:>LONTANA")))
        << lines.at(0).toStdString();
    EXPECT_EQ(boxes->shown().first().message.icon, platform::ui::Icon::Critical);
    EXPECT_EQ(lines.at(1), kCannotConnect);
    // The password in the connection string must not appear in any box.
    EXPECT_FALSE(boxText().contains(QStringLiteral("Segreto-77")));
    EXPECT_FALSE(consoleWindow());
    // A failed open leaves no company text or connection behind.
    EXPECT_TRUE(state.StringaConnessioneDitta.isEmpty());
    EXPECT_FALSE(state.ConnessioneDitta);
}

INSTANTIATE_TEST_SUITE_P(
    Console, UnreachableCompanyTest,
    ::testing::Values(
        UnreachableCase{"SqlServer", "Provider=SQLOLEDB;Data Source=127.0.0.1,%1;Initial Catalog=D;User ID=sa;"
                                     "Password=Segreto-77"},
        UnreachableCase{"StoppedMariaDb",
                        "Driver={MySQL ODBC 8.0 Driver};Server=127.0.0.1;Port=%1;Database=x;Uid=brx;Pwd=Segreto-77;"},
        UnreachableCase{"MissingAccessFile",
                        "Driver={Microsoft Access Driver (*.mdb)};Dbq=/nessuna/cartella/ditta.mdb;Uid=Admin;"
                        "Pwd=Segreto-77;"}),
    [](const auto& param) { return std::string(param.param.name); });

// ---- keys ---------------------------------------------------------------------------

TEST_F(ConsoleTest, EnterReleasedInThePasswordBoxLogsIn)
{
    ASSERT_TRUE(startUp());
    auto* users = control<QComboBox>("txtUserName");
    users->setCurrentIndex(users->findText(QStringLiteral("ADMIN")));
    auto* companies = control<QComboBox>("CmbAzienda");
    companies->setCurrentIndex(companies->findText(QStringLiteral("DEMO")));
    auto* password = control<QLineEdit>("txtPassword");
    password->setText(QStringLiteral("sbagliata"));
    // keyClick sends a press and a release; with a wrong password the login is refused.
    QTest::keyClick(password, Qt::Key_Return);
    EXPECT_EQ(boxLines(), QStringList{kRefused});

    // A release alone (the Enter that closed the box) does nothing.
    boxes->clear();
    // A release with no press before it, as left by the Enter that closed a box, must not log in.
    QTest::keyRelease(password, Qt::Key_Return);
    EXPECT_TRUE(boxLines().isEmpty());

    password->setText(QStringLiteral("admin"));
    // The keypad Enter logs in just as Return does.
    QTest::keyClick(password, Qt::Key_Enter);
    EXPECT_TRUE(consoleWindow()) << boxText().toStdString();
}

} // namespace
