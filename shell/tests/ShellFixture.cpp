/*
 * Prepares a copy of the build's installation for the main program's tests and offers helpers to
 * put component libraries and a marker program into its bin/, register and query components,
 * rewrite and read the versionidll table of Menu.mdb, and wait for and read files. SetUp copies
 * the installation, then only the .jpg pictures of the installed bin/, keeping their subfolders.
 * connectHost fills the caller's state up to Connetti.
 */
#include "shell/tests/ShellFixture.h"

#include "platform/components/ComponentRegistry.h"
#include "platform/db/Recordset.h"
#include "platform/host/impl/Applicazione.h"
#include "platform/host/tests/InstallationCopy.h"
#include "platform/settings/Settings.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

void ShellTest::SetUp()
{
    TempDirTest::SetUp();
    folder = path(QStringLiteral("inst")) + QLatin1Char('/');
    // bin ends in "/", so bin + name is already a path.
    bin = folder + QStringLiteral("bin/");
    ASSERT_NO_FATAL_FAILURE(hosttest::copyInstallation(folder));
    QDir().mkpath(bin);
    // The pictures of the splash and of the component check.
    const QString installed = testInstallationDir() + QStringLiteral("/bin/");
    // A picture at <installed>/img/a.jpg goes to bin + "img/a.jpg".
    QDirIterator pictures(installed, {QStringLiteral("*.jpg")}, QDir::Files, QDirIterator::Subdirectories);
    while (pictures.hasNext()) {
        const QString file = pictures.next();
        hosttest::copyFile(file, bin + QDir(installed).relativeFilePath(file));
    }
    platform::settings::setUserSettingsFolder(path(QStringLiteral("settings")));
    platform::ui::setDefaultTitle(QStringLiteral("Varello"));
}

void ShellTest::connectHost(varello::ProgramState& state)
{
    auto host = std::make_unique<brixoapplicazione::Applicazione>();
    state.host = host.get();
    state.hostObject = std::move(host);
    state.percorso = folder;
    state.host->setPercorso(folder);
    state.host->Connetti();
}

QString ShellTest::installComponent(const QString& builtName, const QString& name)
{
    // An empty name keeps the built name: installComponent("TinyModule.so") copies it to bin +
    // "TinyModule.so".
    const QString target = bin + (name.isEmpty() ? builtName : name);
    hosttest::copyFile(QStringLiteral(BRX_TEST_COMPONENTS "/") + builtName, target);
    return target;
}

void ShellTest::registerComponent(const QString& name)
{
    // The test fails unless registration reports Done.
    ASSERT_EQ(platform::components::registerLibrary(bin + name, false),
              platform::components::RegistrationResult::Done);
}

bool ShellTest::registered(const QString& progId) const
{
    // A progId counts as registered when the registry kept in bin maps it to a non-empty library.
    return !platform::components::ComponentRegistry(bin).libraryFor(progId).isEmpty();
}

void ShellTest::setComponentRows(const QList<ComponentRow>& rows)
{
    auto menu = hosttest::openAccess(folder + QStringLiteral("Parametri/Menu.mdb"));
    // All existing rows are removed, so the table holds only the given rows; a versione of nullopt
    // is stored as Null.
    menu->execute(QStringLiteral("delete * from versionidll"));
    for (const ComponentRow& row : rows)
        menu->execute(QStringLiteral("insert into versionidll (nomedll, classe, Versione) values (?, ?, ?)"),
                      {row.nomedll, row.classe, row.versione ? QVariant(*row.versione) : QVariant()});
}

QList<std::optional<QString>> ShellTest::componentVersions() const
{
    QList<std::optional<QString>> versions;
    // Read in id order; a Null Versione becomes nullopt, mirroring how setComponentRows writes it.
    auto rows = hosttest::openAccess(folder + QStringLiteral("Parametri/Menu.mdb"))
                    ->openRecordset(QStringLiteral("select * from versionidll order by id"));
    for (; !rows->eof(); rows->moveNext()) {
        const QVariant value = rows->value(QStringLiteral("Versione"));
        versions << (value.isNull() ? std::nullopt : std::optional<QString>(value.toString()));
    }
    return versions;
}

QString ShellTest::installMarker(const QString& name)
{
    const QString target = bin + name;
    hosttest::copyFile(QStringLiteral(BRX_MARKER_PROGRAM), target);
    return target;
}

bool ShellTest::waitForFile(const QString& file, int milliseconds)
{
    QElapsedTimer clock;
    clock.start();
    // Polls every 20 ms without running the event loop; it gives up once the elapsed time exceeds
    // milliseconds.
    while (!QFileInfo::exists(file)) {
        if (clock.elapsed() > milliseconds)
            return false;
        QThread::msleep(20);
    }
    return true;
}

QString ShellTest::readFile(const QString& file)
{
    QFile f(file);
    // A file that cannot be opened yields an empty string, the same as an empty file.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}
