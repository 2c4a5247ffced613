/*
 * Lays out one named description from the test sources' installation/databases folder on one of a
 * FixtureHost's databases by running brx_mkinstall. The connection string passed to the tool is
 * rebuilt from the connection's own info, not taken from the host.
 */
#include "tests/support/InstallationDescription.h"

#include "platform/errors/Error.h"
#include "tests/support/MariaDbTestServer.h"
#include "tests/support/TempDirTest.h"
#include "tests/support/ToolRun.h"

namespace fixture {

namespace {

// On MySql it asks the test server for the string of the connection's database name. Otherwise it
// points the Access driver at the connection's file.
QString connectionStringOf(const platform::db::Connection& connection)
{
    const platform::db::ConnectionInfo& info = connection.info();
    if (info.engine == platform::db::Engine::MySql)
        return MariaDbTestServer::fromEnvironment().connectionString(info.database);
    return QStringLiteral("Driver={Microsoft Access Driver (*.mdb)};Dbq=") + info.file;
}

} // namespace

// Unlike FixtureHost::layOutCompany, no --through-upgrader option is ever passed, even for a
// MariaDB company.
void applyDescription(FixtureHost& host, FixtureHost::Db which, const QString& description)
{
    const QString builder = QString::fromLocal8Bit(qgetenv("BRX_BUILD_DIR")) + QStringLiteral("/tools/brx_mkinstall");
    const ToolRun run = runTool(builder, {testSourceDir() + QStringLiteral("/installation/databases"),
                                          QStringLiteral("--connection"), connectionStringOf(host.database(which)),
                                          QStringLiteral("--only"), description});
    // A nonzero exit throws DriverError naming the description and carrying the tool's standard
    // error.
    if (run.exitCode != 0)
        throw platform::Error(platform::Error::DriverError,
                              QStringLiteral("brx_mkinstall %1: %2").arg(description, QString::fromUtf8(run.err)));
}

} // namespace fixture
