/*
 * Test fixture for update runs against the test HTTP server. SetUp checks the server's environment
 * and creates a fresh space folder under its www root. It then copies the demo installation into
 * the per-test folder, points the settings and the Tidewell section at that space and the release
 * key, and builds the first UpdateRun. Tests drive runs through runUpdate and newRun, and put
 * releases and fault maps into the space. Afterwards they inspect the server's request log, the
 * installation's file digests, its temp folder, the error file and the message boxes shown.
 */
#include "updater/stages/tests/UpdateTest.h"

#include "platform/host/tests/InstallationCopy.h"
#include "platform/settings/Settings.h"
#include "platform/ui/MessageService.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonDocument>

namespace stagestest {

void UpdateTest::SetUp()
{
    // The base SetUp runs first so that path() resolves inside the per-test temporary folder.
    TempDirTest::SetUp();
    // An ASSERT failure inside SetUp ends it at once, so the test body never starts with
    // half-built state.
    ASSERT_FALSE(httpBase().isEmpty()) << "BRX_HTTP_BASE is not set: run the tests with scripts/test.sh";
    ASSERT_NE(httpPort(), 0) << "BRX_HTTP_PORT is not set: run the tests with scripts/test.sh";
    ASSERT_TRUE(QDir(httpBase() + QStringLiteral("/www")).exists()) << "the test HTTP server is not running";
    // QTemporaryDir replaces XXXXXX with a unique suffix and removes the folder when spaceDir is
    // destroyed. Placing it under www lets the server serve it.
    spaceDir = std::make_unique<QTemporaryDir>(httpBase() + QStringLiteral("/www/stages-XXXXXX"));
    ASSERT_TRUE(spaceDir->isValid());
    space = spaceDir->path();
    server = QStringLiteral("127.0.0.1:%1/%2").arg(httpPort()).arg(QFileInfo(space).fileName());

    // The trailing slash lets installed(), tempEntries() and errorLines() append relative names
    // directly.
    folder = path(QStringLiteral("inst")) + u'/';
    // Stops SetUp when the copy hit a fatal assertion.
    ASSERT_NO_FATAL_FAILURE(hosttest::copyInstallation(folder));
    QDir().mkpath(folder + QStringLiteral("bin"));
    // Redirects user settings into the per-test folder.
    platform::settings::setUserSettingsFolder(path(QStringLiteral("settings")));
    platform::ui::setDefaultTitle(QStringLiteral("Tidewell"));
    // The Tidewell values are written into the installation settings before the first run is
    // created.
    setTidewell(QStringLiteral("Server"), server);
    setTidewell(QStringLiteral("ChiavePubblica"), releaseKey().publicKey);
    newRun();
}

void UpdateTest::TearDown()
{
    // Destroys the run at the end of each test, while the fixture's folders and settings still
    // exist.
    run.reset();
}

updater::stages::DownloadTimings UpdateTest::fastTimings()
{
    // Short values so that waits and timeouts end within a test's running time.
    updater::stages::DownloadTimings timings;
    timings.secondMs = 40;
    timings.percentMs = 10;
    timings.timeoutTicks = 25; // a second without data
    timings.proxyWaitMs = 300;
    return timings;
}

void UpdateTest::setTidewell(const QString& key, const QString& value)
{
    // Each call opens the installation's settings afresh and writes one key of the Tidewell
    // section.
    platform::settings::InstallationSettings(folder).setValue(QStringLiteral("Tidewell"), key, value);
}

updater::stages::UpdateRun& UpdateTest::newRun()
{
    // The new run is built before the assignment destroys the previous one. flags and view are
    // fixture members handed to every run.
    run = std::make_unique<updater::stages::UpdateRun>(folder, flags, view);
    run->setTimings(fastTimings());
    return *run;
}

bool UpdateTest::runUpdate()
{
    run->AggiornaProgramma();
    // Returns waitUntil's result, polling isDownloading after AggiornaProgramma has started the
    // run.
    return waitUntil([this] { return !run->isDownloading(); });
}

TestRelease UpdateTest::release()
{
    // Each call gives a new TestRelease that publishes into the space. It is signed with the
    // private key matching the public key that SetUp stored.
    return TestRelease(space, path(QStringLiteral("scratch")), releaseKey().privatePem);
}

void UpdateTest::setFaults(const QJsonObject& faults)
{
    // Truncate replaces any earlier map, so each call states the complete set of faults.
    QFile out(space + QStringLiteral("/.faults.json"));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(QJsonDocument(faults).toJson());
}

QList<LoggedRequest> UpdateTest::requests() const
{
    return loggedRequests(space);
}

QStringList UpdateTest::requestedPaths() const
{
    // For a request line "GET /stages-ab12cd/varello/live.tor HTTP/1.1", section 1 is the target
    // and the text after the prefix is "varello/live.tor".
    const QString prefix = u'/' + QFileInfo(space).fileName() + u'/';
    QStringList paths;
    for (const LoggedRequest& request : requests()) {
        QString target = request.line.section(u' ', 1, 1);
        target = target.mid(target.indexOf(prefix) + prefix.size());
        paths << target;
    }
    return paths;
}

QMap<QString, QByteArray> UpdateTest::installedFiles() const
{
    QMap<QString, QByteArray> files;
    // Hidden and System entries are included, so dot-named leftovers also show in the map.
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString relative = QDir(folder).relativeFilePath(file);
        // Skips temp/, the error file and Installazione.ini, which setTidewell itself writes.
        if (relative.startsWith(QLatin1String("temp/")) || relative == QLatin1String("erroriAggiornamento.txt")
            || relative == QLatin1String("Parametri/Installazione.ini"))
            continue;
        QFile in(file);
        // An unreadable file stays in the map with a marker instead of a digest.
        files[relative] = in.open(QIODevice::ReadOnly)
            ? QCryptographicHash::hash(in.readAll(), QCryptographicHash::Sha256).toHex()
            : QByteArray("<unreadable>");
    }
    return files;
}

QStringList UpdateTest::tempEntries() const
{
    // Sorted by name, hidden entries included, without "." and "..".
    return QDir(folder + QStringLiteral("temp")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                                                           QDir::Name);
}

QStringList UpdateTest::errorLines() const
{
    QFile in(folder + QStringLiteral("erroriAggiornamento.txt"));
    // A missing error file yields an empty list.
    if (!in.open(QIODevice::ReadOnly))
        return {};
    // Empty pieces are dropped, so a trailing CRLF adds no empty line.
    return QString::fromUtf8(in.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
}

QStringList UpdateTest::boxTexts()
{
    return messages->shownTexts();
}

} // namespace stagestest
