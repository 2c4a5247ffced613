// Whole update runs on a copy of the demo installation against the test server.
#include "updater/stages/TidewellSettings.h"
#include "updater/stages/tests/UpdateTest.h"

#include "tests/support/SmallFilesystem.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QTemporaryDir>

#include <sys/stat.h>

using namespace updater::stages;
using namespace stagestest;

namespace {

constexpr qint64 kNewTime = 1700000000;   // 14/11/2023 22:13:20 UTC
constexpr qint64 kOtherTime = 1650000000; // 15/04/2022 05:20:00 UTC

// Returns the permission bits including setuid, setgid and sticky (07777), or 0 when the file
// cannot be stat'ed.
mode_t modeOf(const QString& file)
{
    struct stat info;
    return ::stat(QFile::encodeName(file).constData(), &info) == 0 ? info.st_mode & 07777 : 0;
}

qint64 mtimeOf(const QString& file)
{
    return QFileInfo(file).lastModified().toSecsSinceEpoch();
}

QByteArray contentOf(const QString& file)
{
    QFile in(file);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray("<none>");
}

// The content is written and closed first, then the mode is set, and only then is the file
// reopened to set its modification time. That way no later write moves the time the scan will
// compare.
void writeInstalled(const QString& file, const QByteArray& content, qint64 mtime, int mode = 0644)
{
    QDir().mkpath(QFileInfo(file).absolutePath());
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(content);
    out.close();
    ::chmod(QFile::encodeName(file).constData(), mode_t(mode));
    QFile touched(file);
    ASSERT_TRUE(touched.open(QIODevice::ReadWrite));
    touched.setFileTime(QDateTime::fromSecsSinceEpoch(mtime), QFileDevice::FileModificationTime);
}

// An installation with a.dll to replace and c.dll up to date; a release with the
// new a.dll, a new folder with a new file, c.dll as it is, and the updater itself.
class ReleaseRunTest : public UpdateTest {
protected:
    // a.dll differs from its line in both size and time, so it is fetched. c.dll has the line's 11
    // bytes and the release day, so it is not. Tidewell.exe is not installed at all. The folder
    // line for Nuova comes first, and the list is published as release 12.
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(UpdateTest::SetUp());
        writeInstalled(installed(QStringLiteral("bin/a.dll")), "vecchia a", kOtherTime, 0750);
        writeInstalled(installed(QStringLiteral("bin/c.dll")), "c invariata", kReleaseTime);
        TestRelease r = release();
        lines << folderLine(QStringLiteral("\\Nuova"))
              << r.add({QStringLiteral("\\bin\\a.dll"), "nuova a, più lunga", kNewTime, 0644})
              << r.add({QStringLiteral("\\Nuova\\d.txt"), "nuovo d", kOtherTime, 0640})
              << r.add({QStringLiteral("\\bin\\c.dll"), "c invariata", kReleaseTime, 0644})
              << r.add({QStringLiteral("\\bin\\Tidewell.exe"), "programma", kReleaseTime, 0755});
        r.publish(lines, 12);
    }

    // Checks one whole successful run: no message box, exactly one Next, phase 2 and no error
    // lines. a.dll takes the archive's content and time but keeps its installed mode 0750 rather
    // than the archive's 0644. The new d.txt takes the archive's 0640. The updater's archive and
    // its signature stay in temp with the release time, and release 12 is recorded.
    void expectInstalled()
    {
        EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join(u'\n').toStdString();
        EXPECT_EQ(view.moves, 1);
        EXPECT_EQ(view.phase, 2);
        EXPECT_TRUE(flags.allOk);
        EXPECT_TRUE(errorLines().isEmpty()) << errorLines().join(u'\n').toStdString();

        EXPECT_EQ(contentOf(installed(QStringLiteral("bin/a.dll"))), QByteArray("nuova a, più lunga"));
        EXPECT_EQ(mtimeOf(installed(QStringLiteral("bin/a.dll"))), kNewTime);
        EXPECT_EQ(modeOf(installed(QStringLiteral("bin/a.dll"))), 0750u);
        EXPECT_EQ(contentOf(installed(QStringLiteral("Nuova/d.txt"))), QByteArray("nuovo d"));
        EXPECT_EQ(mtimeOf(installed(QStringLiteral("Nuova/d.txt"))), kOtherTime);
        EXPECT_EQ(modeOf(installed(QStringLiteral("Nuova/d.txt"))), 0640u);
        EXPECT_EQ(contentOf(installed(QStringLiteral("bin/c.dll"))), QByteArray("c invariata"));

        EXPECT_EQ(tempEntries(), (QStringList{QStringLiteral(".html"), QStringLiteral("Tidewell.exe.zip"),
                                              QStringLiteral("Tidewell.exe.zip.sig")}));
        EXPECT_EQ(mtimeOf(installed(QStringLiteral("temp/Tidewell.exe.zip"))), kReleaseTime);
        EXPECT_EQ(mtimeOf(installed(QStringLiteral("temp/Tidewell.exe.zip.sig"))), kReleaseTime);
        EXPECT_EQ(lastAcceptedRelease(folder), 12u);
    }

    // The expected request order: the list, its stamp and its archives file, each followed by its
    // signature, then the archives of a.dll, d.txt and Tidewell.exe. c.dll is absent because it is
    // up to date. Indices 0 to 5 are the six metadata files; 10 and 11 are the updater's archive.
    const QStringList kFetched{QStringLiteral("varello/live.tor"),
                               QStringLiteral("varello/live.tor.sig"),
                               QStringLiteral("varello/live.tor.stamp"),
                               QStringLiteral("varello/live.tor.stamp.sig"),
                               QStringLiteral("varello/live.tor.archivi"),
                               QStringLiteral("varello/live.tor.archivi.sig"),
                               QStringLiteral("varello/bin/a.dll.zip"),
                               QStringLiteral("varello/bin/a.dll.zip.sig"),
                               QStringLiteral("varello/Nuova/d.txt.zip"),
                               QStringLiteral("varello/Nuova/d.txt.zip.sig"),
                               QStringLiteral("varello/bin/Tidewell.exe.zip"),
                               QStringLiteral("varello/bin/Tidewell.exe.zip.sig")};
    // The published lines, kept for comparison. The last one is the updater's line.
    QStringList lines;
};

TEST_F(ReleaseRunTest, StraightInstallsTheChangedFilesAndLeavesTheUpdaterForItsInstaller)
{
    ASSERT_TRUE(runUpdate());
    expectInstalled();
    // Every request goes straight to the server under this test's folder. Each asks for the whole
    // file with Range bytes=0- and carries no Via header, the header a proxy would add.
    EXPECT_EQ(requestedPaths(), kFetched);
    const QString prefix = u'/' + QFileInfo(space).fileName();
    for (const LoggedRequest& request : requests()) {
        EXPECT_TRUE(request.line.startsWith(QStringLiteral("GET ") + prefix + QStringLiteral("/varello/")))
            << request.line.toStdString();
        EXPECT_TRUE(request.line.endsWith(QLatin1String(" HTTP/1.1")));
        EXPECT_EQ(request.header(QStringLiteral("Range")), QStringLiteral("bytes=0-"));
        EXPECT_TRUE(request.header(QStringLiteral("Via")).isEmpty());
    }
    EXPECT_EQ(run->List1().size(), 4);
    EXPECT_EQ(view.boldSteps.first(), 0);
    EXPECT_EQ(view.boldSteps.last(), 3);
    // The download step counts three of three: a.dll, d.txt and Tidewell.exe.
    EXPECT_EQ(view.stepCaptions.value(2), QStringLiteral("Scaricamento In corso: 3 di 3"));
}

// An update run by root keeps the hall's group on what it rewrites: the settings
// (where the release is recorded) and an unpacked file.
TEST_F(ReleaseRunTest, TheFilesItRewritesKeepTheirOwnerAndGroup)
{
    // Changing owners needs root rights. The settings get owner 0, group 100 and mode 0640; a.dll
    // gets owner 65534 and group 100. After the run both must keep their owner and group, and the
    // settings their mode.
    constexpr uid_t kNobody = 65534;
    constexpr gid_t kUsers = 100;
    const QByteArray settings = QFile::encodeName(installed(QStringLiteral("Parametri/Installazione.ini")));
    const QByteArray library = QFile::encodeName(installed(QStringLiteral("bin/a.dll")));
    ASSERT_EQ(::chown(settings.constData(), 0, kUsers), 0);
    ASSERT_EQ(::chmod(settings.constData(), 0640), 0);
    ASSERT_EQ(::chown(library.constData(), kNobody, kUsers), 0);

    ASSERT_TRUE(runUpdate());
    expectInstalled();
    struct stat after {};
    ASSERT_EQ(::stat(settings.constData(), &after), 0);
    EXPECT_EQ(after.st_uid, 0u);
    EXPECT_EQ(after.st_gid, kUsers);
    EXPECT_EQ(after.st_mode & 07777, 0640u);
    ASSERT_EQ(::stat(library.constData(), &after), 0);
    EXPECT_EQ(after.st_uid, kNobody);
    EXPECT_EQ(after.st_gid, kUsers);
}

TEST_F(ReleaseRunTest, ThroughTinyproxy)
{
    // The proxy port comes from the test command. Without it the test fails with a hint.
    const quint16 proxyPort = quint16(qEnvironmentVariableIntValue("BRX_PROXY_PORT"));
    ASSERT_NE(proxyPort, 0) << "BRX_PROXY_PORT is not set: run the tests with scripts/test.sh";
    run->setProxy(RunProxy{true, QStringLiteral("127.0.0.1"), proxyPort, false});
    ASSERT_TRUE(runUpdate());
    expectInstalled();
    EXPECT_EQ(requestedPaths(), kFetched);
    // Each request that reaches the server must carry a Via header naming tinyproxy, which shows
    // it passed through the proxy.
    for (const LoggedRequest& request : requests())
        EXPECT_TRUE(request.header(QStringLiteral("Via")).contains(QLatin1String("tinyproxy"))) << request.line.toStdString();
    // What the proxy was asked: the whole address on the request line.
    QFile log(QString::fromLocal8Bit(qgetenv("BRX_PROXY_BASE")) + QStringLiteral("/log/tinyproxy.log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString proxied = QString::fromUtf8(log.readAll());
    EXPECT_TRUE(proxied.contains(QStringLiteral("GET http://%1/varello/live.tor HTTP/1.1").arg(server)));
    EXPECT_TRUE(proxied.contains(QStringLiteral("GET http://%1/varello/bin/a.dll.zip HTTP/1.1").arg(server)));
}

TEST_F(ReleaseRunTest, ASecondRunInTheSameWindowStartsFromNothing)
{
    ASSERT_TRUE(runUpdate());
    // before counts the first run's requests, so only the second run's requests are compared.
    const int before = int(requests().size());
    ASSERT_TRUE(runUpdate());
    EXPECT_EQ(run->List1().size(), 4);
    // Only the updater's own program is missing: Linux has no bin/Tidewell.exe.
    EXPECT_EQ(run->List3(), QStringList{lines.last()});
    // The second run fetches the six metadata files and then only the updater's archive and
    // signature (indices 10 and 11), since a.dll and d.txt now match their lines.
    const QStringList again = kFetched.mid(0, 6) + kFetched.mid(10);
    EXPECT_EQ(requestedPaths().mid(before), again);
    EXPECT_EQ(view.moves, 2);
}

TEST_F(ReleaseRunTest, AnotherArchiveOfTheReleaseAtALinesAddressIsRefused)
{
    TestRelease r = release();
    // a.dll's address now serves d.txt's archive with its own valid signature. QFile::copy does
    // not overwrite, hence the remove before each copy.
    for (const char* suffix : {"", ".sig"}) {
        const QString target = r.archiveFile(QStringLiteral("\\bin\\a.dll")) + QLatin1String(suffix);
        QFile::remove(target);
        ASSERT_TRUE(QFile::copy(r.archiveFile(QStringLiteral("\\Nuova\\d.txt")) + QLatin1String(suffix), target));
    }
    ASSERT_TRUE(runUpdate());
    EXPECT_FALSE(flags.allOk);
    ASSERT_EQ(errorLines().size(), 1);
    // The run goes on but fails for a.dll alone, naming the entry d.txt found in the archive.
    // a.dll keeps its old content, and its archive is not left in temp.
    EXPECT_TRUE(errorLines().at(0).contains(QLatin1String("a.dll.zip: archivio scartato")));
    EXPECT_TRUE(errorLines().at(0).contains(QLatin1String("\"d.txt\""))) << errorLines().at(0).toStdString();
    EXPECT_EQ(contentOf(installed(QStringLiteral("bin/a.dll"))), QByteArray("vecchia a"));
    EXPECT_FALSE(tempEntries().contains(QStringLiteral("a.dll.zip")));
    // The rest of the release is installed; no older release is taken after it.
    EXPECT_EQ(contentOf(installed(QStringLiteral("Nuova/d.txt"))), QByteArray("nuovo d"));
    EXPECT_EQ(lastAcceptedRelease(folder), 12u);
}

TEST_F(ReleaseRunTest, AnArchiveOfAnotherSizeIsRefused)
{
    // An older a.dll, signed with the same key, served for this release's line.
    TestRelease(space, path(QStringLiteral("old")), releaseKey().privatePem)
        .add({QStringLiteral("\\bin\\a.dll"), "a di prima", kOtherTime, 0644});
    ASSERT_TRUE(runUpdate());
    EXPECT_FALSE(flags.allOk);
    ASSERT_EQ(errorLines().size(), 1);
    // "a di prima" is 10 bytes, while release 12's line gives a.dll's longer size, so the error
    // names 10 bytes.
    EXPECT_TRUE(errorLines().at(0).contains(QLatin1String("di 10 byte"))) << errorLines().at(0).toStdString();
    EXPECT_EQ(contentOf(installed(QStringLiteral("bin/a.dll"))), QByteArray("vecchia a"));
}

TEST_F(ReleaseRunTest, AnOlderReleaseIsRefusedBeforeAnyArchive)
{
    // The installation already recorded release 13, so release 12 is refused after only the six
    // metadata files. Nothing is installed, nothing is left in temp, there is no Next, and 13
    // stays recorded.
    storeAcceptedRelease(folder, 13);
    const auto before = installedFiles();
    ASSERT_TRUE(runUpdate());
    ASSERT_EQ(boxTexts().size(), 1);
    EXPECT_TRUE(boxTexts().at(0).startsWith(QLatin1String("Aggiornamento rifiutato: il server offre il rilascio 12")))
        << boxTexts().at(0).toStdString();
    EXPECT_EQ(requestedPaths(), kFetched.mid(0, 6));
    EXPECT_EQ(installedFiles(), before);
    EXPECT_TRUE(tempEntries().isEmpty()) << tempEntries().join(u' ').toStdString();
    EXPECT_EQ(lastAcceptedRelease(folder), 13u);
    EXPECT_EQ(view.moves, 0);
}

TEST_F(ReleaseRunTest, AnOlderListWithANewerStampIsRefusedBeforeAnyArchive)
{
    // Release 12's signed list kept aside, then release 13 published over it.
    const QString list = release().listFile();
    // Release 12's list and its signature are saved aside as old and old.sig before release 13
    // overwrites them.
    for (const char* suffix : {"", ".sig"}) {
        QFile::remove(path(QStringLiteral("old")) + QLatin1String(suffix));
        ASSERT_TRUE(QFile::copy(list + QLatin1String(suffix), path(QStringLiteral("old")) + QLatin1String(suffix)));
    }
    TestRelease r = release();
    // Release 13 adds e.dll, so its list differs from 12's, and its stamp carries 13.
    r.publish(QStringList(lines) << r.add({QStringLiteral("\\bin\\e.dll"), "nuovo e", kNewTime, 0644}), 13);
    storeAcceptedRelease(folder, 13);
    // Served together: 12's list and archives with 13's stamp, each signature valid.
    for (const char* suffix : {"", ".sig"}) {
        // Putting 12's list back under 13's stamp gives files that each verify on their own but do
        // not belong together.
        QFile::remove(list + QLatin1String(suffix));
        ASSERT_TRUE(QFile::copy(path(QStringLiteral("old")) + QLatin1String(suffix), list + QLatin1String(suffix)));
    }
    const auto before = installedFiles();
    ASSERT_TRUE(runUpdate());
    ASSERT_EQ(boxTexts().size(), 1);
    EXPECT_EQ(boxTexts().at(0).toStdString(),
              "Aggiornamento rifiutato: l'elenco degli aggiornamenti offerto dal server non è quello del rilascio 13.");
    EXPECT_EQ(requestedPaths(), kFetched.mid(0, 6));
    EXPECT_EQ(installedFiles(), before);
    EXPECT_TRUE(tempEntries().isEmpty()) << tempEntries().join(u' ').toStdString();
    EXPECT_EQ(lastAcceptedRelease(folder), 13u);
    EXPECT_EQ(view.moves, 0);
}

// The floor is stored before any archive: when it cannot be, nothing is installed.
TEST_F(ReleaseRunTest, AFloorThatCannotBeStoredStopsTheRunBeforeAnyArchive)
{
    // A 2 MiB filesystem takes Parametri's files and replaces the folder through a link. It is
    // then filled, so storing the release number fails.
    SmallFilesystem disk(2 * 1024 * 1024);
    ASSERT_TRUE(disk.isMounted());
    const QString parametri = installed(QStringLiteral("Parametri"));
    for (const QString& name : QDir(parametri).entryList(QDir::Files | QDir::Hidden))
        ASSERT_TRUE(QFile::copy(parametri + u'/' + name, disk.path(name))) << name.toStdString();
    ASSERT_TRUE(QDir(parametri).removeRecursively());
    ASSERT_TRUE(QFile::link(disk.path(), parametri));
    disk.fill();
    const auto before = installedFiles();

    ASSERT_TRUE(runUpdate());
    ASSERT_EQ(boxTexts().size(), 1);
    EXPECT_TRUE(boxTexts().at(0).startsWith(QLatin1String("Aggiornamento non possibile: impossibile registrare il "
                                                          "rilascio 12")))
        << boxTexts().at(0).toStdString();
    EXPECT_EQ(requestedPaths(), kFetched.mid(0, 6));
    EXPECT_EQ(installedFiles(), before);
    EXPECT_TRUE(tempEntries().isEmpty()) << tempEntries().join(u' ').toStdString();
    // No release is recorded at all.
    EXPECT_FALSE(lastAcceptedRelease(folder));
    EXPECT_EQ(view.moves, 0);
}

TEST_F(ReleaseRunTest, TheSameReleaseAgainGoesOn)
{
    // Recording the same release 12 beforehand must not block the run.
    storeAcceptedRelease(folder, 12);
    ASSERT_TRUE(runUpdate());
    expectInstalled();
}

// Two releases on the server, each in a folder of its own: what the installation
// is served is chosen by its Server setting.
class TwoReleasesTest : public UpdateTest {
protected:
    // Release 1 goes in a second temporary folder under the server's www root. The unique_ptr
    // keeps it until the fixture is destroyed.
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(UpdateTest::SetUp());
        olderDir = std::make_unique<QTemporaryDir>(httpBase() + QStringLiteral("/www/stages-XXXXXX"));
        ASSERT_TRUE(olderDir->isValid());
        older = olderDir->path();
    }
    // Each release gets a scratch folder named after its server folder, so the two releases'
    // sources never mix.
    TestRelease releaseIn(const QString& where)
    {
        return TestRelease(where, path(QStringLiteral("scratch-") + QFileInfo(where).fileName()),
                           releaseKey().privatePem);
    }
    // Points the installation's Server setting at one release's folder on the local server, as
    // host:port/folder.
    void serveFrom(const QString& where)
    {
        setTidewell(QStringLiteral("Server"),
                    QStringLiteral("127.0.0.1:%1/%2").arg(httpPort()).arg(QFileInfo(where).fileName()));
    }
    // Copies an archive and its signature from one release's folder to the same address in
    // another.
    void copyArchive(const TestRelease& from, const TestRelease& to, const QString& relativePath)
    {
        for (const char* suffix : {"", ".sig"}) {
            const QString target = to.archiveFile(relativePath) + QLatin1String(suffix);
            QFile::remove(target);
            ASSERT_TRUE(QFile::copy(from.archiveFile(relativePath) + QLatin1String(suffix), target));
        }
    }

    std::unique_ptr<QTemporaryDir> olderDir;
    QString older; // release 1; release 2 is in `space`
};

// Release 2 changes alpha.txt and keeps its size and day: release 1's signed archive
// of it, served with release 2's list and stamp, would look installed ever after.
TEST_F(TwoReleasesTest, AnOlderArchiveOfTheSameFileAndSizeIsRefusedBeforeItIsUnpacked)
{
    // Both contents are 9 bytes and share the release time, so release 1's archive would pass the
    // size and day check of release 2's line.
    const QString alpha = QStringLiteral("\\bin\\alpha.txt");
    TestRelease one = releaseIn(older);
    one.publish({one.add({alpha, "alpha uno", kReleaseTime, 0644})}, 1);
    TestRelease two = releaseIn(space);
    two.publish({two.add({alpha, "alpha due", kReleaseTime, 0644})}, 2);
    // genuine keeps release 2's own archive so it can be restored later.
    const QString genuine = path(QStringLiteral("genuine.zip"));
    ASSERT_TRUE(QFile::copy(two.archiveFile(alpha), genuine));
    // Release 1's archive and its valid signature now sit at release 2's address. The run must
    // reject them before unpacking, leaving only .html in temp.
    ASSERT_NO_FATAL_FAILURE(copyArchive(one, two, alpha));
    const auto before = installedFiles();

    ASSERT_TRUE(runUpdate());
    EXPECT_FALSE(flags.allOk);
    ASSERT_EQ(errorLines().size(), 1);
    EXPECT_TRUE(errorLines().at(0).contains(QLatin1String("alpha.txt.zip: archivio scartato, firma non verificata")))
        << errorLines().at(0).toStdString();
    EXPECT_EQ(installedFiles(), before);
    EXPECT_EQ(tempEntries(), QStringList{QStringLiteral(".html")});

    // Release 2 served whole installs its own file.
    ASSERT_TRUE(QFile::remove(two.archiveFile(alpha)));
    ASSERT_TRUE(QFile::copy(genuine, two.archiveFile(alpha)));
    // Restoring the archive also needs a fresh signature, because copyArchive replaced release 2's
    // signature with release 1's.
    two.sign({two.archiveFile(alpha)});
    ASSERT_TRUE(runUpdate());
    EXPECT_EQ(errorLines().size(), 1);
    EXPECT_EQ(contentOf(installed(QStringLiteral("bin/alpha.txt"))), QByteArray("alpha due"));
}

// Release 2 cut half way (an archive missing on the server) leaves part of its files
// installed: release 1, served again, would put its older files back.
TEST_F(TwoReleasesTest, AnOlderReleaseAfterOneCutHalfWayIsRefused)
{
    // Release 1 is installed first, from its own folder, so 1 becomes the recorded release.
    TestRelease one = releaseIn(older);
    one.publish({one.add({QStringLiteral("\\bin\\a.txt"), "a uno", kOtherTime, 0644}),
                 one.add({QStringLiteral("\\bin\\b.txt"), "b uno", kOtherTime, 0644})},
                1);
    serveFrom(older);
    ASSERT_TRUE(runUpdate());
    ASSERT_EQ(contentOf(installed(QStringLiteral("bin/a.txt"))), QByteArray("a uno"));
    ASSERT_EQ(lastAcceptedRelease(folder), 1u);

    TestRelease two = releaseIn(space);
    two.publish({two.add({QStringLiteral("\\bin\\a.txt"), "a due, più lunga", kNewTime, 0644}),
                 two.add({QStringLiteral("\\bin\\b.txt"), "b due, più lunga", kNewTime, 0644})},
                2);
    // The server answers 404 for b.txt's archive. a.txt is replaced, b.txt keeps release 1's
    // content, and release 2 is still recorded.
    setFaults(QJsonObject{{QStringLiteral("varello/bin/b.txt.zip"), QJsonObject{{QStringLiteral("status"), 404}}}});
    serveFrom(space);
    ASSERT_TRUE(runUpdate());
    ASSERT_EQ(boxTexts().size(), 1);
    EXPECT_TRUE(boxTexts().at(0).contains(QLatin1String("404"))) << boxTexts().at(0).toStdString();
    EXPECT_EQ(contentOf(installed(QStringLiteral("bin/a.txt"))), QByteArray("a due, più lunga"));
    EXPECT_EQ(contentOf(installed(QStringLiteral("bin/b.txt"))), QByteArray("b uno"));
    EXPECT_EQ(lastAcceptedRelease(folder), 2u);

    // Serving release 1 again is refused against the recorded 2, and no file changes.
    serveFrom(older);
    const auto before = installedFiles();
    ASSERT_TRUE(runUpdate());
    // The refusal is expected as the second message, after the 404 one.
    ASSERT_EQ(boxTexts().size(), 2);
    EXPECT_EQ(boxTexts().at(1).toStdString(),
              "Aggiornamento rifiutato: il server offre il rilascio 1, precedente all'ultimo installato (2).");
    EXPECT_EQ(installedFiles(), before);
    EXPECT_EQ(lastAcceptedRelease(folder), 2u);
}

class UpToDateTest : public UpdateTest {};

TEST_F(UpToDateTest, NothingToFetchSaysSoAndMovesOn)
{
    // The installed LEGGIMI matches the line in size and day, so nothing is fetched.
    writeInstalled(installed(QStringLiteral("bin/LEGGIMI")), "leggimi", kReleaseTime);
    TestRelease r = release();
    r.publish({r.add({QStringLiteral("\\bin\\LEGGIMI"), "leggimi", kReleaseTime, 0644})}, 3);
    ASSERT_TRUE(runUpdate());
    EXPECT_EQ(boxTexts(), QStringList{QStringLiteral("Non sono disponibili aggiornamenti. Il sistema risulta aggiornato.")});
    EXPECT_EQ(messages->shown().at(0).message.icon, platform::ui::Icon::Information);
    EXPECT_EQ(view.moves, 1);
    EXPECT_EQ(requestedPaths().size(), 6); // the list, the stamp and the archives file, each signed
    EXPECT_EQ(lastAcceptedRelease(folder), 3u);
    // The progress bar ends full even when nothing is downloaded.
    EXPECT_EQ(view.progressValue, view.progressMaximum);
}

TEST_F(UpToDateTest, AnEmptyFileOfTheReleaseInstallsAndTheRestFollows)
{
    TestRelease r = release();
    // An empty archive entry must still install as an empty file, and the file after it must be
    // installed too.
    r.publish({r.add({QStringLiteral("\\bin\\vuoto.txt"), {}, kNewTime, 0644}),
               r.add({QStringLiteral("\\bin\\dopo.txt"), "dopo", kNewTime, 0644})},
              4);
    ASSERT_TRUE(runUpdate());
    EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join(u'\n').toStdString();
    EXPECT_TRUE(flags.allOk);
    EXPECT_TRUE(QFileInfo(installed(QStringLiteral("bin/vuoto.txt"))).isFile());
    EXPECT_EQ(contentOf(installed(QStringLiteral("bin/vuoto.txt"))), QByteArray());
    EXPECT_EQ(contentOf(installed(QStringLiteral("bin/dopo.txt"))), QByteArray("dopo"));
    EXPECT_EQ(lastAcceptedRelease(folder), 4u);
}

TEST_F(UpToDateTest, TheFileNameTakesTheArchivesSpelling)
{
    // The file is installed as Leggimi.TXT with mode 0600, while the release spells its name
    // leggimi.txt.
    writeInstalled(installed(QStringLiteral("Parametri/Leggimi.TXT")), "vecchio", kOtherTime, 0600);
    TestRelease r = release();
    r.publish({r.add({QStringLiteral("\\Parametri\\leggimi.txt"), "nuovo", kNewTime, 0644})}, 1);
    ASSERT_TRUE(runUpdate());
    // After the run the file is found as leggimi.txt, with the new content and the earlier mode
    // 0600.
    EXPECT_EQ(QDir(installed(QStringLiteral("Parametri"))).entryList({QStringLiteral("leggimi.*")}, QDir::Files),
              QStringList{QStringLiteral("leggimi.txt")});
    EXPECT_EQ(contentOf(installed(QStringLiteral("Parametri/leggimi.txt"))), QByteArray("nuovo"));
    EXPECT_EQ(modeOf(installed(QStringLiteral("Parametri/leggimi.txt"))), 0600u);
}

} // namespace
