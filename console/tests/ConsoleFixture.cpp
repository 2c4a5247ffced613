/*
 * Builds each console test on a fresh copy of the installation and supplies the helpers the tests
 * share. SetUp copies the installation, points per-user settings at the test folder and replaces
 * the program's end with a recorder. startUp makes the login window with its timer stopped and
 * calls Timer1_Timer by hand. suite, demo and reference open their databases on first use and keep
 * them until TearDown, which deletes the windows and releases all three.
 */
#include "console/tests/ConsoleFixture.h"

#include "console/src/FrmAmministrazione.h"
#include "platform/host/tests/InstallationCopy.h"
#include "platform/settings/Settings.h"
#include "platform/ui/MessageService.h"

#include <QApplication>
#include <QFile>
#include <QTimer>

void ConsoleTest::SetUp()
{
    TempDirTest::SetUp();
    folder = path(QStringLiteral("inst")) + QLatin1Char('/');
    ASSERT_NO_FATAL_FAILURE(hosttest::copyInstallation(folder));
    QFile::remove(folder + QStringLiteral("Licenza.mdb.lock"));
    platform::settings::setUserSettingsFolder(path(QStringLiteral("settings")));
    platform::ui::setDefaultTitle(QStringLiteral("Amministrazione"));
    state.RigaComando = folder;
    // The program's end only appends its code to endedWith, so a test can check how the program
    // ended without the process exiting.
    state.endProgram = [this](int code) { endedWith << code; };
}

void ConsoleTest::TearDown()
{
    // login is a QPointer, which is null once its window is gone, and deleting null does nothing;
    // the same holds when no console window exists.
    delete login.data();
    delete consoleWindow();
    m_suite.reset();
    m_demo.reset();
    m_reference.reset();
}

amministrazione::FrmAmministrazione* ConsoleTest::startUp(int ticks)
{
    delete login.data();
    login = new amministrazione::FrmAmministrazione(state);
    login->findChild<QTimer*>(QStringLiteral("Timer1"))->stop();
    // Stops after `ticks` calls, as soon as an end is recorded, or when a tick deletes the window
    // and login turns null.
    for (int tick = 0; tick < ticks && endedWith.isEmpty() && login; ++tick)
        login->Timer1_Timer();
    return login;
}

QWidget* ConsoleTest::consoleWindow() const
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->objectName() == QLatin1String("FrmAmministra"))
            return window;
    }
    return nullptr;
}

platform::db::ConnectionPtr ConsoleTest::suite()
{
    if (!m_suite)
        m_suite = hosttest::openAccess(folder + QStringLiteral("Parametri/Brixola.mdb"));
    return m_suite;
}

platform::db::ConnectionPtr ConsoleTest::demo()
{
    if (!m_demo)
        m_demo = hosttest::openAccess(folder + QStringLiteral("database/Demo.mdb"));
    return m_demo;
}

platform::db::ConnectionPtr ConsoleTest::reference()
{
    if (!m_reference)
        m_reference = hosttest::openAccess(folder + QStringLiteral("Parametri/StrutturaBase.mdb"));
    return m_reference;
}

void ConsoleTest::addOperator(platform::db::Connection& company, const QString& code,
                              const std::optional<QString>& password, const std::optional<bool>& amministratore)
{
    // The operator goes into the suite's login list and into the company's operatori; a nullopt is
    // written as NULL.
    suite()->execute(QStringLiteral("insert into operatori (CodiceUtente) values (?)"), {code});
    company.execute(QStringLiteral("insert into operatori (CodiceUtente, Password, Amministratore) values (?, ?, ?)"),
                    {code, password ? QVariant(*password) : QVariant(),
                     amministratore ? QVariant(*amministratore) : QVariant()});
}

void ConsoleTest::addCompany(const QString& code, const QString& connectionString)
{
    // NomeEsteso repeats the code; Database and connessione2 stay empty.
    suite()->execute(QStringLiteral("insert into aziende (CodiceAzienda, NomeEsteso, connessione, Database, "
                                    "connessione2, AddPath) values (?, ?, ?, ?, ?, ?)"),
                     {code, code, connectionString, QString(), QString(), false});
}

QStringList ConsoleTest::boxLines()
{
    QStringList lines;
    for (const platform::ui::ShownItem& item : boxes->shown()) {
        if (item.kind == platform::ui::ShownItem::Box)
            lines << platform::ui::titleOrDefault(item.message.title) + QLatin1Char('|') + item.message.text;
    }
    return lines;
}
