/*
 * Builds throw-away test installations. copyInstallation copies the installation the build laid
 * out into a test folder, one file at a time through copyFile, leaving out the top-level bin and
 * then adding the working folders. layDemoOnMariaDb recreates a MariaDB database and runs the
 * builder tool on it. moveDemoToMariaDb then points the DEMO row of the installation's parameter
 * database at that database, through a connection from openAccess. Failures are recorded as
 * failures of the running test instead of being thrown, so callers check for an empty connection
 * string.
 */
#include "platform/host/tests/InstallationCopy.h"

#include "tests/support/MariaDbTestServer.h"
#include "tests/support/TempDirTest.h"
#include "tests/support/ToolRun.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace hosttest {

void copyFile(const QString& from, const QString& to)
{
    // Creates the destination's whole folder chain first, so a nested relative path can be written
    // into an empty target.
    QDir().mkpath(QFileInfo(to).absolutePath());
    // Removes any existing file so WriteOnly starts from an empty file; a missing file here is not
    // an error.
    QFile::remove(to);
    // A plain copy: QFile::copy syncs every file to the disk, which a throw-away
    // folder does not need and a disk others keep busy makes last seconds a file.
    QFile source(from);
    QFile target(to);
    // A failed open, a short write (bytes written differ from the source size) or a failed flush
    // each records a non-fatal failure; the close and the permissions below still run.
    if (!source.open(QIODevice::ReadOnly) || !target.open(QIODevice::WriteOnly)
        || target.write(source.readAll()) != source.size() || !target.flush())
        ADD_FAILURE() << "cannot copy " << from.toStdString() << " to " << to.toStdString();
    target.close();
    // Keeps the source's permissions and adds owner write, so a test can later edit or replace a
    // file that was read-only in the installation.
    QFile::setPermissions(to, QFile::permissions(from) | QFile::WriteOwner);
}

void copyInstallation(const QString& target)
{
    const QString source = testInstallationDir();
    int copied = 0;
    // Only files, recursively: a folder is copied only through the files under it, which is why
    // the working folders are made explicitly below.
    QDirIterator it(source, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString relative = QDir(source).relativeFilePath(file);
        // The relative path uses forward slashes, so only files under the top-level bin folder are
        // skipped; a bin folder deeper down is still copied.
        if (relative.startsWith(QLatin1String("bin/")))
            continue;
        copyFile(file, QDir(target).filePath(relative));
        ++copied;
    }
    // These folders are made even when the source has no files in them, since the loop above never
    // creates an empty folder.
    for (const char* folder : {"temp", "database", "Documenti", "export"})
        QDir(target).mkpath(QLatin1String(folder));
    // ASSERT_GT ends the current test function; by this point the working folders already exist in
    // target.
    ASSERT_GT(copied, 0) << "no installation at " << source.toStdString() << " (has the build laid it out?)";
}

// Uses the Access ODBC driver string with user Admin and an empty password; moveDemoToMariaDb uses
// the connection for one update.
platform::db::ConnectionPtr openAccess(const QString& file)
{
    return platform::db::Connection::open(
        QStringLiteral("Driver={Microsoft Access Driver (*.mdb)};Dbq=%1;Uid=Admin;Pwd=;").arg(file));
}

QString layDemoOnMariaDb(const QString& database, const QString& mkinstall)
{
    // The server settings come from the environment; when recreateDatabase fails, an empty string
    // is returned without a failure being added here.
    const MariaDbTestServer server = MariaDbTestServer::fromEnvironment();
    if (!server.recreateDatabase(database))
        return {};
    const QString connection = server.connectionString(database);
    // Runs the builder on the source databases folder, limited to database/Demo.mdb and passed
    // through the upgrader, and writes into the connection just built.
    const ToolRun laid = runTool(mkinstall, {testSourceDir() + QStringLiteral("/installation/databases"),
                                             QStringLiteral("--connection"), connection, QStringLiteral("--only"),
                                             QStringLiteral("database/Demo.mdb"), QStringLiteral("--through-upgrader")});
    if (laid.exitCode != 0) {
        ADD_FAILURE() << "the demo company could not be laid on MariaDB: " << laid.err.toStdString();
        return {};
    }
    return connection;
}

QString moveDemoToMariaDb(const QString& programFolder, const QString& database, const QString& mkinstall)
{
    const QString connection = layDemoOnMariaDb(database, mkinstall);
    if (connection.isEmpty())
        return {};
    // The connection lives only for this statement. The values bind in placeholder order:
    // connessione gets the MariaDB connection string, Database and connessione2 are emptied, and
    // AddPath is set to false.
    openAccess(QDir(programFolder).filePath(QStringLiteral("Parametri/Brixola.mdb")))
        ->execute(QStringLiteral("update aziende set connessione=?, Database=?, connessione2=?, AddPath=? "
                                 "where CodiceAzienda='DEMO'"),
                  {connection, QString(QLatin1String("")), QString(QLatin1String("")), false});
    return connection;
}

} // namespace hosttest
