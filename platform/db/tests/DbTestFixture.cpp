/*
 * Gives each engine-parameterised test its own database. SetUp turns the parameter into a
 * connection string: an empty file in the test folder for Engine::Access, or a freshly recreated
 * database on the MariaDB test server otherwise. It then opens db with that string. TearDown
 * closes db and drops any server database, and reopen opens a second connection from the stored
 * string.
 */
#include "platform/db/tests/DbTestFixture.h"

#include "tests/support/MariaDbTestServer.h"

#include <QAtomicInt>
#include <QCoreApplication>

using namespace platform::db;

// Together with the process id, this counter gives each database name a suffix of its own, across
// processes and across the tests of one run.
static QAtomicInt g_databaseCounter;

void EngineTest::SetUp()
{
    TempDirTest::SetUp();
    if (GetParam() == Engine::Access) {
        const QString file = writeFile(QStringLiteral("Ditta.mdb"), QByteArray());
        QString windowsForm = file;
        windowsForm.replace(u'/', u'\\');
        connectionString = QStringLiteral("Driver={Microsoft Access Driver (*.mdb)};Dbq=%1;Uid=Admin;Pwd=;").arg(windowsForm);
    } else {
        const MariaDbTestServer server = MariaDbTestServer::fromEnvironment();
        mariaDbName = QStringLiteral("brx_dbtest_%1_%2")
                          .arg(QCoreApplication::applicationPid())
                          .arg(g_databaseCounter.fetchAndAddRelaxed(1));
        ASSERT_TRUE(server.recreateDatabase(mariaDbName));
        connectionString = server.connectionString(mariaDbName);
    }
    db = Connection::open(connectionString);
}

void EngineTest::TearDown()
{
    if (db)
        db->close();
    db.reset();
    // mariaDbName stays empty on Access runs, so only server databases are dropped.
    if (!mariaDbName.isEmpty())
        MariaDbTestServer::fromEnvironment().dropDatabase(mariaDbName);
}

ConnectionPtr EngineTest::reopen() const { return Connection::open(connectionString); }

std::string engineName(const ::testing::TestParamInfo<Engine>& info)
{
    return info.param == Engine::Access ? "SQLite" : "MariaDB";
}
