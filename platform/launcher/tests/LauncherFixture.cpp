/*
 * Sets up each launcher test in a temporary folder: an installation path with a bin/ folder, two
 * record files that the stub program and the test plug-in write to, and a fixture host whose three
 * databases each get a menu table. The record files are named through environment variables.
 * addRow fills those tables, installStub and registerPlugin place what the rows name in bin/, and
 * run or runConsole hands a menu code to EseguiComando. waitForRuns and pluginLog then read back
 * what was launched. SetUp must run first because every helper uses host or bin, and TearDown
 * drops the host and clears the variables.
 */
#include "LauncherFixture.h"

#include "platform/components/ComponentRegistry.h"
#include "platform/errors/Error.h"
#include "tests/support/StubRuns.h"

#include <QDir>
#include <QFile>


namespace launchertest {

namespace {

using Db = fixture::FixtureHost::Db;

// One column list for all three tables, so any MenuRow fits any of them; addRow's insert names the
// same six columns after the counter id.
const QString kMenuColumns = QStringLiteral("(id counter primary key, codice text(50), esecuzione long, "
                                            "programma text(255), codicestampe text(50), "
                                            "codiceesportazioni text(50), Parametri text(255))");

// Any table other than Menu or Preferenze falls to Personalizzazioni.
Db databaseOf(MenuTable table)
{
    return table == MenuTable::Menu ? Db::Menu : table == MenuTable::Preferenze ? Db::Preferenze : Db::Personalizzazioni;
}

QString tableOf(MenuTable table)
{
    // Only the preferences database calls its table EstensioniPreferite; Menu and
    // Personalizzazioni both use estensioni, each in its own database.
    return table == MenuTable::Preferenze ? QStringLiteral("EstensioniPreferite") : QStringLiteral("estensioni");
}

} // namespace

void LauncherTest::SetUp()
{
    TempDirTest::SetUp();
    // percorso keeps a trailing '/', so bin becomes ".../inst/bin" with no separator added here.
    percorso = path(QStringLiteral("inst")) + QLatin1Char('/');
    bin = percorso + QStringLiteral("bin");
    ASSERT_TRUE(QDir().mkpath(bin));
    argsFile = path(QStringLiteral("args.txt"));
    pluginLogFile = path(QStringLiteral("plugin.txt"));
    // Set before anything is launched so the child processes inherit both variables and append
    // their records to these files.
    qputenv("BRX_STUB_ARGS_FILE", argsFile.toLocal8Bit());
    qputenv("BRX_TESTPLUGIN_LOG", pluginLogFile.toLocal8Bit());

    host = std::make_unique<fixture::FixtureHost>(percorso);
    host->setUser(QStringLiteral("Vezor"));
    // Creates the same table shape in each of the three databases, e.g. "create table
    // EstensioniPreferite (id counter ...)" for Preferenze.
    for (const MenuTable table : {MenuTable::Menu, MenuTable::Preferenze, MenuTable::Personalizzazioni})
        host->exec(databaseOf(table), QStringLiteral("create table ") + tableOf(table) + QLatin1Char(' ') + kMenuColumns);
}

void LauncherTest::TearDown()
{
    // The host goes first, while the variables it might still pass on are set.
    host.reset();
    qunsetenv("BRX_STUB_ARGS_FILE");
    qunsetenv("BRX_TESTPLUGIN_LOG");
}

void LauncherTest::addRow(const MenuRow& row, MenuTable table)
{
    // An empty optional binds QVariant(), so Parametri is stored as Null rather than an empty
    // string.
    host->exec(databaseOf(table),
               QStringLiteral("insert into %1 (codice, esecuzione, programma, codicestampe, codiceesportazioni, "
                              "Parametri) values (?, ?, ?, ?, ?, ?)")
                   .arg(tableOf(table)),
               {row.codice, row.esecuzione, row.programma, row.codicestampe, row.codiceesportazioni,
                row.parametri ? QVariant(*row.parametri) : QVariant()});
}

void LauncherTest::installStub(const QString& name)
{
    const QString target = bin + QLatin1Char('/') + name;
    // QFile::copy fails when the target exists, so a stub installed twice under one name is
    // removed first.
    QFile::remove(target);
    ASSERT_TRUE(QFile::copy(QStringLiteral(BRX_STUB_PROGRAM), target));
    // Adds the owner's execute bit so the launcher can start the copy.
    QFile::setPermissions(target, QFile::permissions(target) | QFile::ExeOwner);
}

void LauncherTest::registerPlugin()
{
    // The registry names libraries of bin/ only.
    const QString library = bin + QStringLiteral("/LauncherTestPlugin.so");
    QFile::remove(library);
    ASSERT_TRUE(QFile::copy(QStringLiteral(BRX_TEST_PLUGIN), library));
    // Names all three classes of the plug-in against the one library in bin/, including
    // NoInterface, which answers no interface.
    platform::components::ComponentRegistry(bin).add(
        {QStringLiteral("LauncherTestPlugin.Configura"), QStringLiteral("LauncherTestPlugin.Ricerca"),
         QStringLiteral("LauncherTestPlugin.NoInterface")},
        library);
}

QList<QStringList> LauncherTest::waitForRuns(int count, int timeoutMs)
{
    return waitForStubRuns(argsFile, count, timeoutMs);
}

QStringList LauncherTest::pluginLog() const
{
    QFile in(pluginLogFile);
    if (!in.open(QIODevice::ReadOnly))
        return {};
    // SkipEmptyParts drops the piece after the final newline; a missing log yields an empty list.
    return QString::fromUtf8(in.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

platform::launcher::LauncherContext LauncherTest::context()
{
    platform::launcher::LauncherContext c;
    c.host = host.get();
    c.percorso = percorso;
    c.codiceDitta = QStringLiteral("DITTA1");
    // Counts close requests instead of closing anything, so tests can assert on closeRequests.
    c.closeProgram = [this] { ++closeRequests; };
    return c;
}

void LauncherTest::run(const QString& menuCode, platform::launcher::Variant variant)
{
    auto c = context();
    c.variant = variant;
    platform::launcher::EseguiComando(c, menuCode, QStringLiteral("0"));
}

void LauncherTest::runConsole(const QString& menuCode)
{
    // Unlike context(), no host or codiceDitta is set here; rows come through menuRows and every
    // new host through newHost.
    platform::launcher::LauncherContext c;
    c.variant = platform::launcher::Variant::Console;
    c.percorso = percorso;
    c.closeProgram = [this] { ++closeRequests; };
    c.menuRows = [this](const QString& sql, const QVariantList& values) { return host->OpenRecordsetMenu(sql, values); };
    c.newHost = [this]() -> platform::host::Applicazione& {
        ++hostsMade;
        return *host;
    };
    platform::launcher::EseguiComando(c, menuCode, QStringLiteral("0"));
}

} // namespace launchertest
