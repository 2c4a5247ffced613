// The same login with the demo company on the MariaDB test server.
#include "shell/tests/SessionFixture.h"

#include "platform/db/Connection.h"
#include "platform/host/tests/InstallationCopy.h"
#include "platform/security/PasswordHash.h"
#include "shell/src/FrmChiudi.h"
#include "shell/src/FrmMainMenu.h"
#include "shell/src/frmLogin.h"
#include "tests/support/MariaDbTestServer.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>

using platform::ui::Button;

namespace {

TEST_F(SessionTest, DemoCompanyOnMariaDb)
{
    const QString database = QStringLiteral("brx_session_demo");
    // An empty connection string stops the test before anything is opened.
    const QString connection = hosttest::moveDemoToMariaDb(folder, database, QStringLiteral(BRX_MKINSTALL));
    ASSERT_FALSE(connection.isEmpty());
    // A separate connection of the test's own, used to read the access log and the operators table
    // directly.
    auto company = platform::db::Connection::open(connection);
    startProgram();

    // A wrong password first, then the right one in another case.
    {
        // The form is built on the stack and driven by calling its handler directly, without being
        // shown.
        varello::frmLogin login(state);
        auto* users = login.findChild<QComboBox*>(QStringLiteral("txtUserName"));
        auto* companies = login.findChild<QComboBox*>(QStringLiteral("CmbAzienda"));
        users->setCurrentIndex(users->findText(QStringLiteral("ADMIN")));
        companies->setCurrentIndex(companies->findText(QStringLiteral("DEMO")));
        login.findChild<QLineEdit*>(QStringLiteral("txtPassword"))->setText(QStringLiteral("sbagliata"));
        login.cmdOK_Click();
        // Exactly one box must have been shown, with this text.
        ASSERT_EQ(boxes->shownTexts(), QStringList{QStringLiteral("Password non valida. Riprovare.")});
    }
    QPointer<varello::FrmMainMenu> window = logIn(QStringLiteral("ADMIN"));
    ASSERT_TRUE(window) << boxes->shownTexts().join(QLatin1Char('|')).toStdString();
    // Both attempts are logged, in order: the failed one first, then the successful one.
    EXPECT_EQ(accessLog(*company), (QStringList{"ADMIN|PWD errata|null", "ADMIN|Login Ok|null"}));
    // After the successful login, the stored password must be in hashed form.
    EXPECT_TRUE(platform::security::isHashed(
        company->scalar(QStringLiteral("select Password from operatori where CodiceUtente='ADMIN'")).toString()));

    // Cleared here, so the emptiness check below covers only boxes shown by the refresh.
    boxes->clear();
    window->AggiornaDati();
    // Compares only the first 33 characters of the title.
    EXPECT_EQ(window->windowTitle().left(33), QStringLiteral("..:: Varelo ::..           Sala G"));
    EXPECT_TRUE(boxes->shown().isEmpty()) << boxes->shownTexts().join(QLatin1Char('|')).toStdString();
    auto* vincita = window->findChild<QLabel*>(QStringLiteral("LabVincita"));
    ASSERT_NE(vincita, nullptr);
    EXPECT_EQ(vincita->text(), QStringLiteral("Nessuna vincita registrata"));

    // Closing writes its row there too.
    boxes->answerBox(Button::Yes);
    window->MenuChiudi_Click();
    varello::FrmChiudi* closing = window->closingWindow();
    ASSERT_NE(closing, nullptr);
    // The timer is stopped so that it cannot fire on its own, and its 20 ticks are run by hand
    // instead.
    closing->findChild<QTimer*>(QStringLiteral("Timer1"))->stop();
    for (int i = 0; i < 20; ++i)
        closing->Timer1_Timer();
    EXPECT_EQ(accessLog(*company).last(), QStringLiteral("ADMIN|Chiusura|null"));
    // The program must have ended exactly once, with code 0.
    EXPECT_EQ(endings, QList<int>{0});
    // The test's connection is released before the database is dropped, so none of this test's
    // connections is still open on it.
    company.reset();
    MariaDbTestServer::fromEnvironment().dropDatabase(database);
}

// MariaDB's collation takes "àDMIN" for ADMIN's code; the login does not: a
// code logs in only as the one row it names but for letter case.
TEST_F(SessionTest, ACodeTheCollationFoldsOntoAnotherOperatorsIsNotLoggedIn)
{
    const QString database = QStringLiteral("brx_session_folded");
    const QString connection = hosttest::moveDemoToMariaDb(folder, database, QStringLiteral(BRX_MKINSTALL));
    ASSERT_FALSE(connection.isEmpty());
    auto company = platform::db::Connection::open(connection);
    startProgram();
    {
        varello::frmLogin login(state);
        auto* users = login.findChild<QComboBox*>(QStringLiteral("txtUserName"));
        auto* companies = login.findChild<QComboBox*>(QStringLiteral("CmbAzienda"));
        // The folded code is not in the list, so it is added and selected as the last entry.
        users->addItem(QString::fromUtf8("\u00e0DMIN"));
        users->setCurrentIndex(users->count() - 1);
        companies->setCurrentIndex(companies->findText(QStringLiteral("DEMO")));
        login.findChild<QLineEdit*>(QStringLiteral("txtPassword"))->setText(QStringLiteral("admin"));
        login.cmdOK_Click();
        // No main window means the login was refused.
        EXPECT_EQ(login.mainWindow(), nullptr);
        EXPECT_EQ(boxes->shownTexts(), QStringList{QStringLiteral("Utente Non Abilitato!!. Richiedere "
                                                                  "l'autorizzazione all'amministratore del sistema")});
    }
    // ADMIN's own code still logs in
    boxes->clear();
    // The lowercase code still logs in, so letter case alone does not block a login.
    EXPECT_TRUE(logIn(QStringLiteral("admin")));
    company.reset();
    MariaDbTestServer::fromEnvironment().dropDatabase(database);
}

} // namespace
