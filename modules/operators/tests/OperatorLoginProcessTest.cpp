// An operator saved through the registry logs in to the real main program, run
// as a process under Xvfb on a copy of the installation.
#include "frame/FrameQueries.h"
#include "frame/LibraryValues.h"
#include "modules/operators/FrmAnagraficaOperatori.h"
#include "platform/db/Recordset.h"
#include "platform/host/impl/Applicazione.h"
#include "platform/host/tests/InstallationCopy.h"
#include "platform/security/PasswordHash.h"
#include "platform/settings/Settings.h"
#include "platform/ui/ScriptedMessageService.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempDirTest.h"
#include "tests/support/ToolRun.h"

#include <QDirIterator>
#include <QLineEdit>
#include <QTest>

namespace {

class OperatorLoginProcessTest : public TempDirTest {
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        // The trailing slash is needed because the paths below are built by appending "bin/" and
        // "database/…" straight onto folder.
        folder = path(QStringLiteral("inst")) + QLatin1Char('/');
        ASSERT_NO_FATAL_FAILURE(hosttest::copyInstallation(folder));
        // The programs and libraries the build made, then the pristine registry over them.
        for (const QString& from : {testBinDir(), testInstallationDir() + QStringLiteral("/bin")}) {
            QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString file = it.next();
                // relativeFilePath keeps each file's subfolder under bin/, so the copy mirrors the
                // source layout.
                hosttest::copyFile(file, folder + QStringLiteral("bin/") + QDir(from).relativeFilePath(file));
            }
        }
        // Settings go to the temporary folder, so the test neither reads nor changes the user's
        // own settings.
        platform::settings::setUserSettingsFolder(path(QStringLiteral("settings")));
    }

    // The registry as the administrator uses it, on the installation's host object.
    void saveThroughTheRegistry(const std::function<void(toroperatori::FrmAnagraficaOperatori&)>& edit)
    {
        // A real host object on the copied installation, connected as ADMIN to the DEMO company.
        // The save goes through the same databases the program later reads.
        brixoapplicazione::Applicazione host;
        host.setPercorso(folder);
        host.setUser(QStringLiteral("ADMIN"));
        host.Connetti();
        ASSERT_TRUE(host.ApriDitta(QStringLiteral("DEMO")));
        platform::ui::ScopedScriptedMessages messages;
        // The shared values are reset on entry and again on exit, because in between they point at
        // this local host and its operator row, which end with this function.
        frame::valori() = frame::LibraryValues{};
        frame::valori().Applicazione = &host;
        frame::valori().CodiceStampa = QStringLiteral("Operatori");
        frame::valori().operatore = frame::openOperatorRow(host, QStringLiteral("ADMIN"));
        {
            // The form lives in its own block, so it is destroyed before the values are reset and
            // before the host goes.
            toroperatori::FrmAnagraficaOperatori form(host, frame::valori());
            edit(form);
            // Any message box, warning or error, means the save was refused or went wrong.
            EXPECT_TRUE(messages->shownTexts().isEmpty()) << messages->shownTexts().join(u'|').toStdString();
        }
        frame::valori() = frame::LibraryValues{};
    }

    // Varello under Xvfb, logging in with the operator and the password.
    void logIn(const QString& operatore, const QString& password)
    {
        // xcb makes the child program draw on the virtual display, and XDG_CONFIG_HOME keeps its
        // configuration inside the test folder.
        const ScopedEnv platformName("QT_QPA_PLATFORM", "xcb");
        const ScopedEnv config("XDG_CONFIG_HOME", path(QStringLiteral("xdg")).toLocal8Bit());
        // With -a, xvfb-run takes a free display number, and -s passes the screen size to the
        // server. The rest is the command to run, followed by the folder, a screenshot path, the
        // password and then the operator.
        const ToolRun run = runTool(QStringLiteral("/usr/bin/xvfb-run"),
                                    {QStringLiteral("-a"), QStringLiteral("-s"), QStringLiteral("-screen 0 1280x800x24"),
                                     QStringLiteral(BRX_SESSION_DEMO), folder, path(QStringLiteral("login.png")),
                                     password, operatore});
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    }

    // The file is opened afresh on each call, so reads see what the child process wrote to the
    // copy's Demo.mdb.
    platform::db::ConnectionPtr demo() const { return hosttest::openAccess(folder + QStringLiteral("database/Demo.mdb")); }

    QStringList accessLog() const
    {
        QStringList rows;
        auto log = demo()->openRecordset(QStringLiteral("select * from LogAccesso order by id"));
        // Each entry is read as operator|action, in id order.
        for (; !log->eof(); log->moveNext())
            rows << log->text(QStringLiteral("utentelogin")) + QLatin1Char('|') + log->text(QStringLiteral("azione"));
        return rows;
    }

    QString folder;
};

TEST_F(OperatorLoginProcessTest, AnOperatorSavedWithAPasswordLogsInTypingItInAnotherCase)
{
    saveThroughTheRegistry([](toroperatori::FrmAnagraficaOperatori& form) {
        form.Nuovo();
        QTest::keyClicks(form.findChild<QLineEdit*>(QStringLiteral("txtCodiceUtente")), QStringLiteral("mario"));
        QTest::keyClicks(form.findChild<QLineEdit*>(QStringLiteral("txtPassword")), QStringLiteral("Segreto"));
        QTest::keyClicks(form.findChild<QLineEdit*>(QStringLiteral("txConfermaP")), QStringLiteral("Segreto"));
        form.Salva();
        EXPECT_FALSE(form.editing());
    });
    // Read straight from the Access file rather than through the form, to show that the hash
    // reached the database.
    const QString stored = demo()
                               ->scalar(QStringLiteral("select Password from operatori where CodiceUtente='mario'"))
                               .toString();
    ASSERT_TRUE(platform::security::isHashed(stored)) << stored.toStdString();

    // The password is typed in upper case though saved as "Segreto". The login accepts it, and the
    // log holds the login followed by the closing.
    logIn(QStringLiteral("mario"), QStringLiteral("SEGRETO"));
    EXPECT_EQ(accessLog(), (QStringList{QStringLiteral("mario|Login Ok"), QStringLiteral("mario|Chiusura")}));
}

TEST_F(OperatorLoginProcessTest, ALegacyPlainPasswordLogsInAndIsThenHeldAsAHash)
{
    // luigi is written directly, with a plain-text password, into both the company database and
    // the suite's login list, as a row from before hashing.
    demo()->execute(QStringLiteral("INSERT INTO operatori (CodiceUtente, Password, Inserimento) VALUES ('luigi', 'Vecchia', True)"));
    hosttest::openAccess(folder + QStringLiteral("Parametri/Brixola.mdb"))
        ->execute(QStringLiteral("INSERT INTO operatori (CodiceUtente, CodiceAziendaPredefinita) VALUES ('luigi', 'DEMO')"));
    logIn(QStringLiteral("luigi"), QStringLiteral("vecchia"));
    EXPECT_EQ(accessLog(), (QStringList{QStringLiteral("luigi|Login Ok"), QStringLiteral("luigi|Chiusura")}));
    const QString stored = demo()
                               ->scalar(QStringLiteral("select Password from operatori where CodiceUtente='luigi'"))
                               .toString();
    // After a successful login the stored password is no longer plain: it has become a hash that
    // accepts the upper-case word.
    EXPECT_TRUE(platform::security::isHashed(stored)) << stored.toStdString();
    EXPECT_TRUE(platform::security::verifyPassword(QStringLiteral("VECCHIA"), stored).accepted);
}

} // namespace
