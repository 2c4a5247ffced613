// The administrator login on a copy of the demo installation.
#include "platform/db/Recordset.h"
#include "platform/security/PasswordHash.h"
#include "platform/settings/Settings.h"
#include "tests/support/MariaDbTestServer.h"
#include "updater/app/FrmAggiornamento.h"
#include "updater/app/FrmLogin.h"
#include "updater/app/ModTidewell.h"
#include "updater/app/tests/TidewellFixture.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTcpServer>
#include <QTest>

using tidewell::FrmLogin;

namespace {

// Expected boxes are written as "title|text", the form boxLines returns.
const QString kRefused = QStringLiteral("Attenzione|Attenzione!! la password non è corretta oppure i diritti sono "
                                        "insufficenti per eseguire il programma.\rmodificare la password o cambiare "
                                        "l'utente di accesso");
const QString kCannotConnect = QStringLiteral("Attenzione|Attenzione non è possibile collegarsi all'azienda "
                                              "specificata, selezionare un altra azienda nell'elenco o verificare di "
                                              "avere i diritti di accesso alla rete.");

// The controls are found by their object names.
QComboBox* operators(FrmLogin& login) { return login.findChild<QComboBox*>(QStringLiteral("txtUserName")); }
QComboBox* companies(FrmLogin& login) { return login.findChild<QComboBox*>(QStringLiteral("CmbAzienda")); }

void fill(FrmLogin& login, const QString& user, const QString& company, const QString& password)
{
    // findText gives -1 for a missing text, and setting index -1 leaves the combo with no
    // selection.
    operators(login)->setCurrentIndex(operators(login)->findText(user));
    companies(login)->setCurrentIndex(companies(login)->findText(company));
    login.findChild<QLineEdit*>(QStringLiteral("txtPassword"))->setText(password);
}

// The login remembers its choices in the Login section under Varello, and the tests read them back
// from there.
QString setting(const QString& key)
{
    return platform::settings::GetSetting(QStringLiteral("Varello"), QStringLiteral("Login"), key);
}

class TidewellLoginTest : public TidewellTest {
protected:
    void SetUp() override
    {
        TidewellTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(openDatabases());
    }

    QString storedPassword(const QString& code)
    {
        // Reads from the demo company database, where the login may rewrite the password.
        return demo()->scalar(QStringLiteral("select Password from operatori where CodiceUtente=?"), {code}).toString();
    }
};

// One login attempt. A nullopt stored password or amministratore is stored as NULL. accepted is
// the expected outcome.
struct LoginCase {
    const char* name;
    std::optional<QString> stored;
    bool storedHashed; // the stored password is the hash of `stored`
    std::optional<bool> amministratore;
    const char* typed;
    bool accepted;
};

// Lets gtest print a case by its name.
void PrintTo(const LoginCase& c, std::ostream* os) { *os << c.name; }

class TidewellLoginCaseTest : public TidewellLoginTest, public ::testing::WithParamInterface<LoginCase> {};

TEST_P(TidewellLoginCaseTest, OnlyAnAdministratorWithTheRightPasswordGetsIn)
{
    const LoginCase& c = GetParam();
    // When storedHashed is set, the operator gets the hash of the stored password; otherwise it
    // gets the password as it is, or NULL.
    addOperator(QStringLiteral("MARIA"),
                c.storedHashed ? std::optional<QString>(platform::security::hashPassword(*c.stored, 1000)) : c.stored,
                c.amministratore);
    FrmLogin login(state);
    fill(login, QStringLiteral("MARIA"), QStringLiteral("DEMO"), QString::fromUtf8(c.typed));
    login.CmdLogin_Click();

    EXPECT_EQ(state.loginAccepted, c.accepted);
    EXPECT_EQ(login.result(), c.accepted ? QDialog::Accepted : QDialog::Rejected);
    EXPECT_EQ(boxLines(*boxes), c.accepted ? QStringList{} : QStringList{kRefused});
    // The user is remembered only after an accepted login.
    EXPECT_EQ(setting(QStringLiteral("User")), c.accepted ? QStringLiteral("MARIA") : QString());
}

// Passwords match without regard to case, whether stored plain or hashed. A NULL password matches
// an empty box. A NULL administrator flag counts as no.
const LoginCase kLoginCases[] = {
    {"PasswordInAnotherCase", QStringLiteral("Abc"), false, true, "aBC", true},
    {"HashedPasswordInAnotherCase", QStringLiteral("Abc"), true, true, "ABC", true},
    {"NullPasswordAndEmptyBox", std::nullopt, false, true, "", true},
    {"WrongPassword", QStringLiteral("Abc"), false, true, "abd", false},
    {"NotAnAdministrator", QStringLiteral("Abc"), false, false, "Abc", false},
    {"NullAdministratorIsNo", QStringLiteral("Abc"), false, std::nullopt, "Abc", false},
};

// Each instance is named after its case, for example
// Operators/TidewellLoginCaseTest.OnlyAnAdministratorWithTheRightPasswordGetsIn/WrongPassword.
INSTANTIATE_TEST_SUITE_P(Operators, TidewellLoginCaseTest, ::testing::ValuesIn(kLoginCases),
                         [](const ::testing::TestParamInfo<LoginCase>& row) { return std::string(row.param.name); });

TEST_F(TidewellLoginTest, AnAdministratorReachesTheWizardAndTheChoicesAreRemembered)
{
    addOperator(QStringLiteral("MARIA"), QStringLiteral("Abc"), true);
    // Main shows the login as a modal dialog. The queued lambda fills it in and clicks OK from
    // inside that loop.
    later([&] {
        auto* login = qobject_cast<FrmLogin*>(QApplication::activeModalWidget());
        ASSERT_NE(login, nullptr);
        EXPECT_EQ(login->windowTitle(), QStringLiteral("..::  Accesso al sistema ::.."));
        fill(*login, QStringLiteral("MARIA"), QStringLiteral("DEMO"), QStringLiteral("aBC"));
        login->CmdLogin_Click();
    });
    // The fixture's open connections are dropped, so Main opens them itself from the command line
    // "<folder>,".
    state.sistema.reset();
    state.brixola.reset();
    const tidewell::StartOutcome outcome = tidewell::Main(state, {folder + QLatin1Char(',')});
    ASSERT_NE(outcome.wizard, nullptr) << boxLines(*boxes).join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(outcome.wizard->isVisible());
    EXPECT_TRUE(boxes->shown().isEmpty()) << boxLines(*boxes).join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(setting(QStringLiteral("User")), QStringLiteral("MARIA"));
    EXPECT_EQ(setting(QStringLiteral("Azienda")), QStringLiteral("DEMO"));
    // A successful start leaves the run row carrying kCollegamentoInCorso.
    EXPECT_EQ(runRows(), QStringList{QStringLiteral("Collegamento al server degli aggiornamenti in corso")});

    // The plain password is stored hashed, and the hash still ignores case.
    const QString stored = storedPassword(QStringLiteral("MARIA"));
    EXPECT_TRUE(platform::security::isHashed(stored)) << stored.toStdString();
    EXPECT_TRUE(platform::security::verifyPassword(QStringLiteral("ABC"), stored).accepted);
}

TEST_F(TidewellLoginTest, TheListsFollowTheSuiteAndPreselectTheLastLogin)
{
    addOperator(QStringLiteral("BRUNO"), QStringLiteral("x"), true);
    addCompany(QStringLiteral("ALFA"), QStringLiteral("Driver={Microsoft Access Driver (*.mdb)};Dbq=/nessuno.mdb"));
    {
        FrmLogin login(state);
        // With no choices remembered, neither combo is preselected.
        EXPECT_EQ(operators(login)->currentIndex(), -1) << "no operator \"Administrator\"";
        EXPECT_EQ(companies(login)->currentIndex(), -1) << "no company \"base\"";
        QStringList codes;
        for (int i = 0; i < companies(login)->count(); ++i)
            codes << companies(login)->itemText(i);
        // Companies are listed in code order, and ALFA is listed even though its database file
        // does not exist.
        EXPECT_EQ(codes, (QStringList{QStringLiteral("ALFA"), QStringLiteral("DEMO")}));
    }
    // The remembered user is in lower case, yet BRUNO is selected, so the match ignores case.
    platform::settings::SaveSetting(QStringLiteral("Varello"), QStringLiteral("Login"), QStringLiteral("User"),
                                    QStringLiteral("bruno"));
    platform::settings::SaveSetting(QStringLiteral("Varello"), QStringLiteral("Login"), QStringLiteral("Azienda"),
                                    QStringLiteral("DEMO"));
    FrmLogin login(state);
    EXPECT_EQ(operators(login)->currentText(), QStringLiteral("BRUNO"));
    EXPECT_EQ(companies(login)->currentText(), QStringLiteral("DEMO"));
    EXPECT_TRUE(boxes->shown().isEmpty());
}

TEST_F(TidewellLoginTest, ARememberedLoginThatIsGoneSelectsNothingAndSaysNothing)
{
    // Remembered codes that no longer exist select nothing and show no box. OK then asks for a
    // company.
    platform::settings::SaveSetting(QStringLiteral("Varello"), QStringLiteral("Login"), QStringLiteral("User"),
                                    QStringLiteral("GONE"));
    platform::settings::SaveSetting(QStringLiteral("Varello"), QStringLiteral("Login"), QStringLiteral("Azienda"),
                                    QStringLiteral("CHIUSA"));
    FrmLogin login(state);
    EXPECT_EQ(operators(login)->currentIndex(), -1);
    EXPECT_EQ(companies(login)->currentIndex(), -1);
    EXPECT_TRUE(boxes->shown().isEmpty());

    login.CmdLogin_Click();
    EXPECT_EQ(boxLines(*boxes), QStringList{QStringLiteral("Dati Mancanti|Attenzione!!   , devi selezionare una azienda "
                                                           "prima di procedere.")});
}

TEST_F(TidewellLoginTest, QuotesInCodesAreValuesNotSql)
{
    // The apostrophes in both codes are bound as parameter values, so the lookups still find the
    // rows.
    addOperator(QStringLiteral("O'Neil"), QStringLiteral("pw"), true);
    suite()->execute(QStringLiteral("update aziende set CodiceAzienda=? where CodiceAzienda=?"),
                     {QStringLiteral("D'AMICO"), QStringLiteral("DEMO")});
    FrmLogin login(state);
    fill(login, QStringLiteral("O'Neil"), QStringLiteral("D'AMICO"), QStringLiteral("PW"));
    login.CmdLogin_Click();
    EXPECT_TRUE(state.loginAccepted) << boxLines(*boxes).join(QLatin1Char('\n')).toStdString();
}

TEST_F(TidewellLoginTest, AnOperatorTheCompanyDoesNotKnowGetsNoAnswer)
{
    // An operator listed in the suite but missing from the company's operatori table is refused
    // silently, with no box.
    suite()->execute(QStringLiteral("insert into operatori (CodiceUtente) values (?)"), {QStringLiteral("SOLO")});
    FrmLogin login(state);
    fill(login, QStringLiteral("SOLO"), QStringLiteral("DEMO"), QStringLiteral("x"));
    login.CmdLogin_Click();
    EXPECT_FALSE(state.loginAccepted);
    EXPECT_TRUE(boxes->shown().isEmpty());
    EXPECT_NE(login.result(), QDialog::Accepted);
}

TEST_F(TidewellLoginTest, EnterReleasedInThePasswordBoxLogsIn)
{
    addOperator(QStringLiteral("MARIA"), QStringLiteral("Abc"), true);
    FrmLogin login(state);
    fill(login, QStringLiteral("MARIA"), QStringLiteral("DEMO"), QStringLiteral("abc"));
    auto* password = login.findChild<QLineEdit*>(QStringLiteral("txtPassword"));
    // The release of an Enter pressed elsewhere (the OK of a box just closed) does nothing.
    QTest::keyRelease(password, Qt::Key_Return);
    EXPECT_FALSE(state.loginAccepted);
    QTest::keyClick(password, Qt::Key_Return);
    EXPECT_TRUE(state.loginAccepted) << boxLines(*boxes).join(QLatin1Char('\n')).toStdString();
}

TEST_F(TidewellLoginTest, ACompanyWhoseFileIsMissingShowsTheOpenErrorThenCannotConnect)
{
    // The company points at a file that does not exist. The open error is shown first, then the
    // cannot-connect box.
    addCompany(QStringLiteral("PERSA"), QStringLiteral("Driver={Microsoft Access Driver (*.mdb)};Dbq=") + folder
                                            + QStringLiteral("database/Persa.mdb;Uid=Admin;Pwd=segreto;"));
    FrmLogin login(state);
    fill(login, QStringLiteral("ADMIN"), QStringLiteral("PERSA"), QStringLiteral("admin"));
    login.CmdLogin_Click();
    const QStringList shown = boxLines(*boxes);
    ASSERT_EQ(shown.size(), 2) << shown.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(shown[0].startsWith(QStringLiteral("Errore|"))) << shown[0].toStdString();
    EXPECT_TRUE(shown[0].endsWith(QStringLiteral("\r\rErrore nella funzione ApriDitta Parametro:>PERSA")));
    // The error text does not carry the connection string's password.
    EXPECT_FALSE(shown[0].contains(QStringLiteral("segreto")));
    EXPECT_EQ(shown[1], kCannotConnect);
    EXPECT_TRUE(state.dittaConnectionText.isEmpty());
    EXPECT_EQ(state.ditta, nullptr);
    // The failed open does not create the missing file, and it leaves no company connection or
    // connection text behind.
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("database/Persa.mdb")));
}

TEST_F(TidewellLoginTest, ACompanyOnAStoppedServerShowsTheOpenErrorThenCannotConnect)
{
    // The probe takes a free local port and releases it, so the company points at a port with no
    // listener.
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    const quint16 closedPort = probe.serverPort();
    probe.close();
    addCompany(QStringLiteral("SPENTA"),
               QStringLiteral("Driver={MySQL ODBC 8.0 Driver};Server=127.0.0.1;Port=%1;Database=ditta;Uid=u;Pwd=segreto;")
                   .arg(closedPort));
    FrmLogin login(state);
    fill(login, QStringLiteral("ADMIN"), QStringLiteral("SPENTA"), QStringLiteral("admin"));
    login.CmdLogin_Click();
    const QStringList shown = boxLines(*boxes);
    ASSERT_EQ(shown.size(), 2) << shown.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(shown[0].endsWith(QStringLiteral("Errore nella funzione ApriDitta Parametro:>SPENTA")));
    EXPECT_FALSE(shown[0].contains(QStringLiteral("segreto")));
    EXPECT_EQ(shown[1], kCannotConnect);
    EXPECT_FALSE(state.loginAccepted);
}

TEST_F(TidewellLoginTest, AnAdministratorOfAMariaDbCompanyGetsIn)
{
    // Needs a MariaDB server from the environment. The company database gets its own operatori
    // table with a plain password.
    const MariaDbTestServer server = MariaDbTestServer::fromEnvironment();
    const QString database = QStringLiteral("tidewell_login");
    ASSERT_TRUE(server.recreateDatabase(database));
    {
        auto company = platform::db::Connection::open(server.connectionString(database));
        company->execute(QStringLiteral("create table operatori (id counter primary key, CodiceUtente text(20), "
                                        "Password text(255), Amministratore yes/no)"));
        company->execute(QStringLiteral("insert into operatori (CodiceUtente, Password, Amministratore) values (?, ?, ?)"),
                         {QStringLiteral("MARIA"), QStringLiteral("Abc"), true});
    }
    // The suite also has to list the operator, or the login is refused silently.
    suite()->execute(QStringLiteral("insert into operatori (CodiceUtente) values (?)"), {QStringLiteral("MARIA")});
    addCompany(QStringLiteral("SERVER"), server.connectionString(database));
    FrmLogin login(state);
    fill(login, QStringLiteral("MARIA"), QStringLiteral("SERVER"), QStringLiteral("aBc"));
    login.CmdLogin_Click();
    EXPECT_TRUE(state.loginAccepted) << boxLines(*boxes).join(QLatin1Char('\n')).toStdString();
    // The company connection is on the MySql engine, and the password was rehashed in that
    // database.
    EXPECT_EQ(state.ditta->engine(), platform::db::Engine::MySql);
    EXPECT_TRUE(platform::security::isHashed(
        state.ditta->scalar(QStringLiteral("select Password from operatori where CodiceUtente=?"), {QStringLiteral("MARIA")})
            .toString()));
    // The connection is dropped before the database it uses.
    state.ditta.reset();
    server.dropDatabase(database);
}

TEST_F(TidewellLoginTest, EachAttemptReopensTheCompanyConnection)
{
    // A non-administrator is refused on each click, and each attempt leaves a new company
    // connection in state.ditta.
    addOperator(QStringLiteral("MARIA"), QStringLiteral("Abc"), false);
    FrmLogin login(state);
    fill(login, QStringLiteral("MARIA"), QStringLiteral("DEMO"), QStringLiteral("Abc"));
    login.CmdLogin_Click();
    const platform::db::ConnectionPtr first = state.ditta;
    ASSERT_NE(first, nullptr);
    login.CmdLogin_Click();
    EXPECT_NE(state.ditta, first);
    EXPECT_EQ(boxLines(*boxes), (QStringList{kRefused, kRefused}));
}

} // namespace
