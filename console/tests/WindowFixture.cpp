/*
 * Drives the console window for tests. openConsole fills in the login form, clicks login and takes
 * the administration window it opens. The add helpers seed companies and sessions in the
 * installation's databases. The readers turn the window's tree and list into strings that tests
 * compare. Each database created on the MariaDB server is recorded in m_databases and dropped in
 * TearDown, and the Licenza.mdb connection opened on first use by sistema() is released there too.
 */
#include "console/tests/WindowFixture.h"

#include "platform/host/tests/InstallationCopy.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QFrame>
#include <QLineEdit>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include "tests/support/MariaDbTestServer.h"

void ConsoleWindowTest::TearDown()
{
    // The window is deleted before ConsoleTest::TearDown runs. If the window is already gone, the
    // QPointer yields null and deleting null does nothing.
    delete window.data();
    ConsoleTest::TearDown();
    // Releases the cached Licenza.mdb connection only after the base teardown.
    m_sistema.reset();
    // Each name is recorded before its database is laid, so a company whose laying failed is also
    // dropped.
    for (const QString& database : m_databases)
        MariaDbTestServer::fromEnvironment().dropDatabase(database);
}

amministrazione::FrmAmministra* ConsoleWindowTest::openConsole()
{
    // A failed start-up returns null, so a test's ASSERT_TRUE(openConsole()) stops there.
    if (!startUp())
        return nullptr;
    auto* users = control<QComboBox>("txtUserName");
    // If the entry is missing, findText gives -1 and setCurrentIndex(-1) leaves no user chosen;
    // the same holds for the company list.
    users->setCurrentIndex(users->findText(QStringLiteral("ADMIN")));
    auto* companies = control<QComboBox>("CmbAzienda");
    companies->setCurrentIndex(companies->findText(QStringLiteral("DEMO")));
    control<QLineEdit>("txtPassword")->setText(QStringLiteral("admin"));
    login->CmdLogin_Click();
    window = qobject_cast<amministrazione::FrmAmministra*>(consoleWindow());
    if (!window)
        return nullptr;
    // Stops Timer1 so that only the test's own calls drive the window; caricaDati then builds the
    // tree that node() searches.
    window->findChild<QTimer*>(QStringLiteral("Timer1"))->stop();
    window->caricaDati();
    return window;
}

platform::db::ConnectionPtr ConsoleWindowTest::addMariaDbCompany(const QString& code)
{
    // Process id plus the count of databases made so far, e.g. pid 4321 and a second company give
    // brx_console_4321_1, so concurrent runs and several companies in one test get distinct names.
    const QString database =
        QStringLiteral("brx_console_%1_%2").arg(QCoreApplication::applicationPid()).arg(m_databases.size());
    m_databases << database;
    const QString connection = hosttest::layDemoOnMariaDb(database, QStringLiteral(BRX_MKINSTALL));
    // An empty connection string from layDemoOnMariaDb is treated as failure, and the company row
    // is then not added.
    if (connection.isEmpty())
        return nullptr;
    addCompany(code, connection);
    return platform::db::Connection::open(connection);
}

platform::db::ConnectionPtr ConsoleWindowTest::addFileCompany(const QString& code)
{
    // The row uses the code as both code and name and stores only the bare file name with AddPath
    // true, e.g. "SALA.mdb" for code SALA.
    const QString file = folder + QStringLiteral("database/") + code + QStringLiteral(".mdb");
    hosttest::copyFile(folder + QStringLiteral("database/Demo.mdb"), file);
    suite()->execute(QStringLiteral("insert into aziende (CodiceAzienda, NomeEsteso, connessione, Database, "
                                    "connessione2, AddPath) values (?, ?, ?, ?, ?, ?)"),
                     {code, code, QStringLiteral("Driver={Microsoft Access Driver (*.mdb)};Dbq="),
                      code + QStringLiteral(".mdb"), QStringLiteral(";Uid=Admin;Pwd=;"), true});
    return hosttest::openAccess(file);
}

platform::db::ConnectionPtr ConsoleWindowTest::sistema()
{
    // Opened on first use and kept until TearDown, so repeated calls share one connection.
    if (!m_sistema)
        m_sistema = hosttest::openAccess(folder + QStringLiteral("Licenza.mdb"));
    return m_sistema;
}

qlonglong ConsoleWindowTest::addSession(const QString& nomePc, const QString& user, const QString& company,
                                        const std::optional<QString>& kind, bool active)
{
    // Values bind by position: company goes into oraInizio and kind into oraFine, and std::nullopt
    // binds a null QVariant.
    sistema()->execute(QStringLiteral("insert into Connessioni (NomePc, NomeUtente, IndirizzoIp, MacAddress, "
                                      "dataInizio, oraInizio, oraFine, attiva) values (?, ?, ?, ?, ?, ?, ?, ?)"),
                       {nomePc, user, QStringLiteral("10.0.0.7"), QStringLiteral("00-11-22-33-44-55"),
                        QDateTime(QDate(2025, 3, 4), QTime(8, 30)), company,
                        kind ? QVariant(*kind) : QVariant(), active});
    // The new row's id is read back as the highest id in Connessioni.
    return sistema()->scalar(QStringLiteral("select max(id) from Connessioni")).toLongLong();
}

QTreeWidget* ConsoleWindowTest::tree() const
{
    return windowControl<QTreeWidget>("TreeOperazioni");
}

QTreeWidget* ConsoleWindowTest::list() const
{
    return windowControl<QTreeWidget>("ListaSessioni");
}

QTreeWidgetItem* ConsoleWindowTest::node(const QString& key) const
{
    // Walks every item of the tree, nested ones included, and returns the first whose key role
    // equals key, or null when none does.
    for (QTreeWidgetItemIterator it(tree()); *it; ++it) {
        if ((*it)->data(0, amministrazione::kKeyRole).toString() == key)
            return *it;
    }
    return nullptr;
}

QStringList ConsoleWindowTest::rows() const
{
    QStringList texts;
    // Every column is read, so an empty cell shows as two adjacent bars, e.g. "MARIO |cassa2|non
    // abilitato|".
    for (int i = 0; i < list()->topLevelItemCount(); ++i) {
        QStringList cells;
        for (int column = 0; column < list()->columnCount(); ++column)
            cells << list()->topLevelItem(i)->text(column);
        texts << cells.join(QLatin1Char('|'));
    }
    return texts;
}

QStringList ConsoleWindowTest::headers() const
{
    QStringList titles;
    for (int column = 0; column < list()->columnCount(); ++column)
        titles << list()->headerItem()->text(column);
    return titles;
}

QString ConsoleWindowTest::shownPanel() const
{
    QStringList shown;
    // Every panel that is not hidden is listed, so two shown at once would read as
    // "PicComandi,PicUtenti" rather than one name.
    for (const char* name : {"PicComandiSezione", "PicComandi", "PicAggiorna", "PicUtenti", "PicLogAccessi"}) {
        if (!windowControl<QFrame>(name)->isHidden())
            shown << QLatin1String(name);
    }
    return shown.join(QLatin1Char(','));
}

void ConsoleWindowTest::select(const QList<int>& rowNumbers)
{
    // The selection is cleared first, so only the given rows end up selected; a number past the
    // last row gives a null item.
    list()->clearSelection();
    for (int row : rowNumbers)
        list()->topLevelItem(row)->setSelected(true);
}
