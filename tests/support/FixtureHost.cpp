/*
 * Opens the six databases a test host needs and serves them to the code under test through the
 * Applicazione interface. The constructor fills m_connections in kFiles order, so each Db value is
 * the index of its connection. The company in slot 0 is either a file in the folder or a fresh
 * database on the test MariaDB server. Every open... and execute... member funnels through open()
 * or execute(), which records a Call before running the statement. layOut and layOutCompany run
 * the external brx_mkinstall builder against a connection string.
 */
#include "tests/support/FixtureHost.h"

#include "platform/db/Recordset.h"
#include "platform/errors/Error.h"
#include "tests/support/MariaDbTestServer.h"
#include "tests/support/ToolRun.h"
#include "platform/clock/Clock.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace fixture {

namespace {

// In the order of FixtureHost::Db.
const char* const kFiles[] = {"database/Ditta.mdb", "Parametri/Menu.mdb", "Parametri/Preferenze.mdb",
                              "Parametri/Brixola.mdb", "Parametri/Personalizzazioni.mdb", "Licenza.mdb"};

// Its value goes into MariaDB database names together with the process id, so hosts in one process
// and in parallel processes never share a name. fetchAndAddRelaxed returns the value before the
// increment, so with pid 4242 the first host gets brx_fixture_4242_0 and the third gets
// brx_fixture_4242_2.
QAtomicInt g_companyCounter;

// For example, /t/database/Ditta.mdb becomes "Driver={Microsoft Access Driver
// (*.mdb)};Dbq=/t/database/Ditta.mdb;".
QString accessConnectionString(const QString& file)
{
    return QStringLiteral("Driver={Microsoft Access Driver (*.mdb)};Dbq=%1;").arg(file);
}

// Creates the parent folder and, only when the file is missing, an empty file. An existing file is
// opened as it is, so its data is kept.
platform::db::ConnectionPtr openFile(const QString& file)
{
    QDir().mkpath(QFileInfo(file).absolutePath());
    if (!QFileInfo::exists(file)) {
        QFile empty(file); // an empty file is an empty SQLite database
        if (!empty.open(QIODevice::WriteOnly))
            throw platform::Error(platform::Error::PathNotFound, QStringLiteral("cannot create %1").arg(file));
    }
    return platform::db::Connection::open(accessConnectionString(file));
}

} // namespace

FixtureHost::FixtureHost(const QString& folder, platform::db::Engine company, QObject* parent) : QObject(parent)
{
    const QString base = QDir(folder).absolutePath();
    // Keeps a trailing slash: folder "f" in working directory /w gives percorso "/w/f/".
    m_percorso = base + QLatin1Char('/');
    for (const char* name : kFiles) {
        // This is true only on the first pass. Every pass either appends a connection or throws,
        // so m_connections is empty only before kFiles[0], the company.
        const bool isCompany = m_connections.isEmpty();
        if (isCompany && company == platform::db::Engine::MySql) {
            const MariaDbTestServer server = MariaDbTestServer::fromEnvironment();
            const QString database = QStringLiteral("brx_fixture_%1_%2")
                                         .arg(QCoreApplication::applicationPid())
                                         .arg(g_companyCounter.fetchAndAddRelaxed(1));
            // The name comes from the pid and the counter, so recreating it only touches this
            // host's database.
            if (!server.recreateDatabase(database))
                throw platform::Error(platform::Error::DriverError,
                                      QStringLiteral("the test MariaDB server cannot make %1").arg(database));
            m_mariaDbName = database;
            m_companyConnectionString = server.connectionString(database);
            m_connections.append(platform::db::Connection::open(m_companyConnectionString));
            // Skips the file branch, so on MariaDB no database/Ditta.mdb file is made.
            continue;
        }
        // Any company engine other than Access or MySql is refused before a file is made. The
        // non-company databases reach the file branch whatever the engine.
        if (isCompany && company != platform::db::Engine::Access)
            throw platform::Error(platform::Error::InvalidProcedureCall,
                                  QStringLiteral("a fixture company is on SQLite or MariaDB"));
        const QString file = QDir(base).filePath(QLatin1String(name));
        // Only the company's string is stored. layOut rebuilds the others from their connection's
        // file.
        if (isCompany)
            m_companyConnectionString = accessConnectionString(file);
        m_connections.append(openFile(file));
    }
}

FixtureHost::~FixtureHost()
{
    // Releases the host's hold on every connection before the drop, so the host keeps no
    // connection to the database it drops.
    m_connections.clear();
    if (!m_mariaDbName.isEmpty())
        MariaDbTestServer::fromEnvironment().dropDatabase(m_mariaDbName);
}

platform::db::Connection& FixtureHost::database(Db which) const
{
    // Relies on kFiles being in Db order: Db::Brixola is 3, which is Parametri/Brixola.mdb.
    return *m_connections.at(static_cast<int>(which));
}

void FixtureHost::exec(Db which, const QStringList& statements) const
{
    // Runs the statements in order. The first one that throws stops the rest.
    for (const QString& statement : statements)
        database(which).execute(statement);
}

void FixtureHost::exec(Db which, const QString& statement, const QVariantList& values) const
{
    database(which).execute(statement, values);
}

QString FixtureHost::companyConnectionString() const
{
    return m_companyConnectionString;
}

void FixtureHost::useCompany(const QString& connectionString)
{
    // The connection is opened before the string is replaced. If the open throws, the host keeps
    // its previous company connection and string together.
    m_connections[0] = platform::db::Connection::open(connectionString);
    m_companyConnectionString = connectionString;
}

void FixtureHost::layOutCompany(const QString& descriptions, const QString& only) const
{
    // A hall's MariaDB company is an empty database the structure upgrader
    // lays out from the reference structure: the fixture's is made so too, so
    // the tests run on the column types and indexes customers have.
    const bool companySchema = only == u"company" || only == u"database/Demo.mdb";
    QStringList options;
    // For example, only "company" on MySql adds --through-upgrader, while the same call on Access,
    // or only "Customers" on MySql, passes no option.
    if (companyEngine() == platform::db::Engine::MySql && companySchema)
        options.append(QStringLiteral("--through-upgrader"));
    build(descriptions, m_companyConnectionString, only, options);
}

void FixtureHost::layOut(Db which, const QString& descriptions, const QString& only) const
{
    const QString connection =
        which == Db::Ditta ? m_companyConnectionString : accessConnectionString(database(which).info().file);
    build(descriptions, connection, only);
}

void FixtureHost::build(const QString& descriptions, const QString& connection, const QString& only,
                        const QStringList& options)
{
    // The builder is found under the build folder named by BRX_BUILD_DIR.
    const QString builder = QString::fromLocal8Bit(qgetenv("BRX_BUILD_DIR")) + QStringLiteral("/tools/brx_mkinstall");
    const ToolRun run = runTool(builder, QStringList{descriptions, QStringLiteral("--connection"), connection,
                                                     QStringLiteral("--only"), only}
                                             + options);
    // A nonzero exit becomes DriverError carrying the builder's standard error, so the failing
    // step shows in the test output.
    if (run.exitCode != 0)
        throw platform::Error(platform::Error::DriverError,
                              QStringLiteral("brx_mkinstall --only %1: %2").arg(only, QString::fromUtf8(run.err)));
}

void FixtureHost::setRights(bool inserimento, bool modifica, bool cancellazione, bool stampa, bool ricerca,
                            bool incassi)
{
    // m_incassi is also set alone by setUserIncassi. The last of the two calls wins.
    m_inserimento = inserimento;
    m_modifica = modifica;
    m_cancellazione = cancellazione;
    m_stampa = stampa;
    m_ricerca = ricerca;
    m_incassi = incassi;
}

bool FixtureHost::ApriDitta(const QString& companyCode)
{
    // Only records the code for CodiceDitta and always succeeds. No database is opened or
    // switched.
    m_codiceDitta = companyCode;
    return true;
}

platform::db::RecordsetPtr FixtureHost::open(Db which, const char* member, const QString& sql,
                                             const QVariantList& values)
{
    // The call is recorded before it runs, so one that throws still appears in calls().
    m_calls.append({QLatin1String(member), sql, values});
    return database(which).openRecordset(sql, values);
}

int FixtureHost::execute(Db which, const char* member, const QString& sql, const QVariantList& values)
{
    m_calls.append({QLatin1String(member), sql, values});
    return database(which).execute(sql, values);
}

platform::db::RecordsetPtr FixtureHost::openrecordset(const QString& sql, const QVariantList& values)
{
    // Each wrapper records its own name as member, so a test can tell which host entry point the
    // code used.
    return open(Db::Ditta, "openrecordset", sql, values);
}

int FixtureHost::Execute(const QString& sql, const QVariantList& values)
{
    return execute(Db::Ditta, "Execute", sql, values);
}

platform::db::RecordsetPtr FixtureHost::OpenRecordSetBrixola(const QString& sql, const QVariantList& values)
{
    return open(Db::Brixola, "OpenRecordSetBrixola", sql, values);
}

int FixtureHost::executeBrixola(const QString& sql, const QVariantList& values)
{
    return execute(Db::Brixola, "executeBrixola", sql, values);
}

platform::db::RecordsetPtr FixtureHost::OpenRecordsetMenu(const QString& sql, const QVariantList& values)
{
    return open(Db::Menu, "OpenRecordsetMenu", sql, values);
}

platform::db::RecordsetPtr FixtureHost::OpenRecordSetPreferenze(const QString& sql, const QVariantList& values)
{
    return open(Db::Preferenze, "OpenRecordSetPreferenze", sql, values);
}

platform::db::RecordsetPtr FixtureHost::OpenRecordSetPersonalizzazioni(const QString& sql, const QVariantList& values)
{
    return open(Db::Personalizzazioni, "OpenRecordSetPersonalizzazioni", sql, values);
}

platform::db::RecordsetPtr FixtureHost::OpenRecordSetLicenza(const QString& sql, const QVariantList& values)
{
    return open(Db::Licenza, "OpenRecordSetLicenza", sql, values);
}

int FixtureHost::executelic(const QString& sql, const QVariantList& values)
{
    return execute(Db::Licenza, "executelic", sql, values);
}

QDate FixtureHost::Data() const
{
    // The date comes from platform::clock::today(), not from the session or any database.
    return platform::clock::today();
}

} // namespace fixture
