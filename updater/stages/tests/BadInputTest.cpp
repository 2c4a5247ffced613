// What a faulty server, a tampered release or a hostile list line leave behind:
// a box, an error-file line or a silent stop; the installed files as they were,
// nothing under a final name in temp, nothing outside the installation.
#include "updater/stages/tests/UpdateTest.h"

#include "tests/support/ToolRun.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QTcpServer>

using namespace updater::stages;
using namespace stagestest;

namespace {

// Data zip cannot shrink, so the archive is as large as the file.
QByteArray incompressible(int size)
{
    // The generator is seeded with the size, so every run produces the same 200000 bytes and the
    // same archive and signature.
    QByteArray data(size, Qt::Uninitialized);
    QRandomGenerator generator(size);
    for (char& byte : data)
        byte = char(generator.bounded(256));
    return data;
}

// Builds a single-key object such as {"status": 404}, the description of one fault on one server
// file.
QJsonObject with(const char* key, int value)
{
    return QJsonObject{{QLatin1String(key), value}};
}

// The three outcomes a case can expect: one message box, one line in the error file, or nothing
// said at all.
enum class Says { Box, ErrorLine, Nothing };

// The boxes of a release whose archives file, validly signed, is another release's:
// of another number, or of the same number made for another list.
constexpr const char* kArchivesOfAnotherRelease =
    "Aggiornamento rifiutato: le impronte SHA-256 degli archivi (live.tor.archivi) appartengono al rilascio 99, "
    "non al rilascio 1 offerto dal server.";
constexpr const char* kArchivesOfAnotherList =
    "Aggiornamento rifiutato: le impronte SHA-256 degli archivi (live.tor.archivi) appartengono a un altro "
    "rilascio: il loro elenco degli aggiornamenti non è quello del rilascio 1 offerto dal server.";

struct BadCase {
    const char* name;
    // Runs on the fixture after SetUp and before the snapshot of the installed files, publishing
    // the release and adding faults or settings.
    std::function<void(class BadInputTest&)> arrange;
    Says says;
    const char* text;          // what the box or the error line holds
    int requests;              // how many files were asked for (Qt may ask again for a cut one)
    bool listTaken;            // the list passed its checks (temp then holds .html)
};

// Lets gtest print a failing case by its name instead of its raw bytes.
void PrintTo(const BadCase& c, std::ostream* os)
{
    *os << c.name;
}

class BadInputTest : public UpdateTest, public ::testing::WithParamInterface<BadCase> {
public:
    // Every case starts from an installed bin/a.dll holding "vecchia a" and a release line for a
    // new a.dll of 200000 incompressible bytes; the case decides whether and how it is published.
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(UpdateTest::SetUp());
        QFile old(installed(QStringLiteral("bin/a.dll")));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("vecchia a");
        old.close();
        // The release lives on the heap so that the case lambdas can reach it through fixture.r.
        r = std::make_unique<TestRelease>(release());
        line = r->add({QStringLiteral("\\bin\\a.dll"), incompressible(200000), kReleaseTime, 0644});
    }
    // Published as release 1, the number the box texts name.
    void publish(const QStringList& lines) { r->publish(lines, 1); }
    void tidewell(const QString& key, const QString& value) { setTidewell(key, value); }
    // Replaces every earlier fault with one entry keyed by the server path, so each case sets at
    // most one fault.
    void fault(const char* file, const QJsonObject& what) { setFaults(QJsonObject{{QLatin1String(file), what}}); }
    // The file beside the list with this suffix (".stamp", ".archivi").
    QString besideList(const char* suffix) const { return r->listFile() + QLatin1String(suffix); }
    QByteArray textOf(const char* suffix) const
    {
        QFile file(besideList(suffix));
        // Returns an empty array when the file cannot be opened.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    void write(const char* suffix, const QByteArray& text) const
    {
        QFile file(besideList(suffix));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    }
    void flipByte(const QString& file, qint64 offset)
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.seek(offset);
        char c = 0;
        f.getChar(&c);
        f.seek(offset);
        // XOR with 0x55 always changes the byte; it is read and written back at the same offset.
        f.putChar(char(c ^ 0x55));
    }

    std::unique_ptr<TestRelease> r;
    QString line;
};

TEST_P(BadInputTest, LeavesTheInstallationAsItWas)
{
    const BadCase& c = GetParam();
    c.arrange(*this);
    // Snapshots of the installed files and of the test folder's top level, compared once the run
    // has ended.
    const auto before = installedFiles();
    const QStringList outside = QDir(path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    ASSERT_TRUE(runUpdate());

    switch (c.says) {
    case Says::Box:
        ASSERT_EQ(boxTexts().size(), 1) << boxTexts().join(u'\n').toStdString();
        // An empty expected text is contained in any text, so such a case only checks that exactly
        // one box appeared.
        EXPECT_TRUE(boxTexts().at(0).contains(QString::fromUtf8(c.text))) << boxTexts().at(0).toStdString();
        EXPECT_TRUE(errorLines().isEmpty());
        break;
    case Says::ErrorLine:
        // A list left with nothing to fetch also says the system is up to date.
        ASSERT_EQ(errorLines().size(), 1) << errorLines().join(u'\n').toStdString();
        EXPECT_TRUE(errorLines().at(0).contains(QString::fromUtf8(c.text))) << errorLines().at(0).toStdString();
        EXPECT_FALSE(flags.allOk);
        break;
    case Says::Nothing:
        EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join(u'\n').toStdString();
        EXPECT_TRUE(errorLines().isEmpty());
        break;
    }
    EXPECT_EQ(installedFiles(), before);
    // A case whose list passed its checks leaves only .html in temp; any other case leaves temp
    // empty, so no partial or final archive survives either way.
    EXPECT_EQ(tempEntries(), c.listTaken ? QStringList{QStringLiteral(".html")} : QStringList())
        << tempEntries().join(u' ').toStdString();
    EXPECT_EQ(QDir(path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), outside);
    QStringList asked = requestedPaths();
    asked.removeDuplicates();
    // Repeated paths are dropped first, because a cut file may be requested again.
    EXPECT_EQ(asked.size(), c.requests) << requestedPaths().join(u' ').toStdString();
    // The run must not still be downloading once its outcome is known.
    EXPECT_FALSE(run->isDownloading());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadInputTest,
    ::testing::Values(
        BadCase{"ListNotFound", [](BadInputTest& fixture) { fixture.fault("varello/live.tor", with("status", 404)); }, Says::Box,
                "404", 1, false},
        BadCase{"ListWithoutLength",
                [](BadInputTest& fixture) {
                    fixture.publish({fixture.line});
                    // The list is served without a length; the run stops after that single request
                    // and says nothing.
                    fixture.fault("varello/live.tor", QJsonObject{{QStringLiteral("no_length"), true}});
                },
                Says::Nothing, "", 1, false},
        BadCase{"ListSignatureMissing",
                [](BadInputTest& fixture) {
                    fixture.publish({fixture.line});
                    fixture.fault("varello/live.tor.sig", with("status", 404));
                },
                Says::Box, "404", 2, false},
        BadCase{"TamperedList",
                [](BadInputTest& fixture) {
                    fixture.publish({fixture.line});
                    QFile list(fixture.r->listFile());
                    ASSERT_TRUE(list.open(QIODevice::Append));
                    // A line appended after signing: the list no longer matches its signature, so
                    // the box says it is not signed.
                    list.write("\\bin\\b.dll,1,30/05/2014,|1,2\r\n");
                },
                Says::Box, "non risulta firmato", 6, false},
        BadCase{"StampMissing",
                [](BadInputTest& fixture) {
                    fixture.publish({fixture.line});
                    fixture.fault("varello/live.tor.stamp", with("status", 404));
                },
                Says::Box, "404", 3, false},
        BadCase{"TamperedStamp",
                [](BadInputTest& fixture) {
                    fixture.publish({fixture.line});
                    // The release's own stamp with a higher number, its signature left as it was.
                    QByteArray text = fixture.textOf(".stamp");
                    // The stamp starts with the release number "1 "; its first byte becomes "99"
                    // while the old signature stays.
                    ASSERT_TRUE(text.startsWith("1 "));
                    fixture.write(".stamp", text.replace(0, 1, "99"));
                },
                Says::Box, "non risulta firmato", 6, false},
        BadCase{"ArchivesFileMissing",
                [](BadInputTest& fixture) {
                    fixture.publish({fixture.line});
                    fixture.fault("varello/live.tor.archivi", with("status", 404));
                },
                Says::Box, "404", 5, false},
        BadCase{"TamperedArchivesFile",
                [](BadInputTest& fixture) {
                    fixture.publish({fixture.line});
                    // Another hash for the archive, the signature left as it was.
                    QByteArray text = fixture.textOf(".archivi");
                    // The archive hashes start after the first newline; with no newline indexOf
                    // gives -1 and this gives 0, which the check rejects.
                    const qsizetype archiveLine = text.indexOf('\n') + 1;
                    ASSERT_GT(archiveLine, 0);
                    // The 64 characters there, the length of a hex SHA-256, are replaced with
                    // 'f's.
                    fixture.write(".archivi", text.replace(archiveLine, 64, QByteArray(64, 'f')));
                },
                Says::Box, "non risulta firmato", 6, false},
        BadCase{"ArchivesFileOfAnotherReleaseSignedAgain",
                [](BadInputTest& fixture) {
                    fixture.publish({fixture.line});
                    // The same archives under release 99, signed with the release key:
                    // they are not release 1's.
                    QByteArray text = fixture.textOf(".archivi");
                    ASSERT_TRUE(text.startsWith("1 "));
                    fixture.write(".archivi", text.replace(0, 1, "99"));
                    // Signed again with the release key, so the signature is valid and only the
                    // release number inside is wrong.
                    fixture.r->sign({fixture.besideList(".archivi")});
                },
                Says::Box, kArchivesOfAnotherRelease, 6, false},
        BadCase{"ArchivesFileOfAnotherListSignedAgain",
                [](BadInputTest& fixture) {
                    fixture.publish({fixture.line});
                    QByteArray text = fixture.textOf(".archivi");
                    ASSERT_TRUE(text.startsWith("1 "));
                    // The 64 characters after "1 " are replaced and the file signed again: same
                    // number, but bound to another list, as the box states.
                    fixture.write(".archivi", text.replace(2, 64, QByteArray(64, 'a')));
                    fixture.r->sign({fixture.besideList(".archivi")});
                },
                Says::Box, kArchivesOfAnotherList, 6, false},
        BadCase{"GarbledArchivesFileSignedAgain",
                [](BadInputTest& fixture) {
                    fixture.publish({fixture.line});
                    fixture.write(".archivi", "non un elenco di impronte\n");
                    fixture.r->sign({fixture.besideList(".archivi")});
                },
                Says::Box, "Le impronte SHA-256 degli archivi (live.tor.archivi) non sono leggibili", 6, false},
        BadCase{"ArchivesFileNamingNoArchiveSignedAgain",
                [](BadInputTest& fixture) {
                    fixture.publish({fixture.line});
                    // Only the stamp's line, signed with the release key: the list is
                    // taken, its archive is bound to nothing.
                    const QByteArray text = fixture.textOf(".archivi");
                    // Only the text up to and including the first newline is kept.
                    fixture.write(".archivi", text.left(text.indexOf('\n') + 1));
                    fixture.r->sign({fixture.besideList(".archivi")});
                },
                Says::ErrorLine, "a.dll.zip: archivio scartato, firma non verificata (il rilascio non indica", 8, true},
        BadCase{"ReleaseKeyOfAnotherInstallation",
                [](BadInputTest& fixture) {
                    fixture.publish({fixture.line});
                    // Another valid-looking public key replaces the release's own, so nothing
                    // signed with the release key verifies.
                    fixture.tidewell(QStringLiteral("ChiavePubblica"),
                                  QStringLiteral("MCowBQYDK2VwAyEAGb9ECWmEzf6FQbrBZ9w7lshQhqowtrbLDFw4rXAxZuE="));
                },
                Says::Box, "non risulta firmato", 6, false},
        BadCase{"ArchiveSignatureMissing",
                [](BadInputTest& fixture) {
                    fixture.publish({fixture.line});
                    fixture.fault("varello/bin/a.dll.zip.sig", with("status", 404));
                },
                Says::Box, "404", 8, true},
        BadCase{"TamperedArchive",
                [](BadInputTest& fixture) {
                    fixture.publish({fixture.line});
                    // One byte of the archive on the server is changed, so its signature no longer
                    // verifies and the archive is discarded with an error line.
                    fixture.flipByte(fixture.r->archiveFile(QStringLiteral("\\bin\\a.dll")), 100);
                },
                Says::ErrorLine, "a.dll.zip: archivio scartato, firma non verificata", 8, true},
        BadCase{"CutMidArchive",
                [](BadInputTest& fixture) {
                    fixture.publish({fixture.line});
                    // The archive transfer is cut short; the case checks only that a single box
                    // appears.
                    fixture.fault("varello/bin/a.dll.zip", with("cut", 300));
                },
                Says::Box, "", 7, true},
        BadCase{"StalledArchive",
                [](BadInputTest& fixture) {
                    fixture.publish({fixture.line});
                    fixture.fault("varello/bin/a.dll.zip", with("stall", 300));
                },
                Says::Nothing, "", 7, true},
        BadCase{"DotDotLine",
                [](BadInputTest& fixture) { fixture.publish({QStringLiteral("\\..\\evil,5,30/05/2014,|30374893,-349466624")}); },
                Says::ErrorLine, "\\..\\evil", 6, true},
        BadCase{"DriveLine",
                [](BadInputTest& fixture) { fixture.publish({QStringLiteral("\\C:\\x,5,30/05/2014,|30374893,-349466624")}); },
                Says::ErrorLine, "\\C:\\x", 6, true},
        BadCase{"DotDotFolderLine", [](BadInputTest& fixture) { fixture.publish({QStringLiteral("\\..\\evil,0,,|0,0")}); },
                Says::ErrorLine, "\\..\\evil", 6, true},
        BadCase{"EmptyServer",
                [](BadInputTest& fixture) {
                    fixture.publish({fixture.line});
                    // With Server empty the run asks nothing of any server (zero requests) and
                    // names the missing key in its box.
                    fixture.tidewell(QStringLiteral("Server"), QString());
                },
                Says::Box, "Server nella sezione [Tidewell]", 0, false},
        BadCase{"EmptyKey",
                [](BadInputTest& fixture) {
                    fixture.publish({fixture.line});
                    // An empty ChiavePubblica is refused the same way, before any request.
                    fixture.tidewell(QStringLiteral("ChiavePubblica"), QString());
                },
                Says::Box, "ChiavePubblica nella sezione [Tidewell]", 0, false}),
    [](const ::testing::TestParamInfo<BadCase>& row) { return std::string(row.param.name); });

// tinyproxy of this test alone, stopped while an archive is on its way.
class ProxyKilledTest : public UpdateTest {
protected:
    void TearDown() override
    {
        // The proxy is stopped even when the test failed part way, and before the base teardown.
        proxyScript(QStringLiteral("proxy-stop.sh"));
        UpdateTest::TearDown();
    }
    bool proxyScript(const QString& script)
    {
        // Runs a script from the test sources with the proxy's folder and port in its environment;
        // true only if it finishes within 30 seconds with exit code 0.
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("BRX_PROXY_BASE"), path(QStringLiteral("proxy")));
        environment.insert(QStringLiteral("BRX_PROXY_PORT"), QString::number(proxyPort));
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral("bash"), {testSourceDir() + QStringLiteral("/scripts/") + script});
        return process.waitForFinished(30000) && process.exitCode() == 0;
    }
    // Stays 0 until the test probes a free port.
    quint16 proxyPort = 0;
};

TEST_F(ProxyKilledTest, MidTransferStopsWithABox)
{
    {
        // The probe takes a free loopback port and releases it when it goes out of scope, leaving
        // the port free for the proxy to bind.
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
        proxyPort = probe.serverPort();
    }
    // tinyproxy runs as nobody and writes its log below the test's folder.
    QFile::setPermissions(path(), QFile::permissions(path()) | QFile::ExeOther | QFile::ReadOther);
    ASSERT_TRUE(proxyScript(QStringLiteral("proxy-start.sh")));
    QFile old(installed(QStringLiteral("bin/a.dll")));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("vecchia a");
    old.close();
    TestRelease r = release();
    r.publish({r.add({QStringLiteral("\\bin\\a.dll"), incompressible(200000), kReleaseTime, 0644})}, 1);
    // The archive is stalled on the server so it is still on its way when the proxy is stopped.
    setFaults(QJsonObject{{QStringLiteral("varello/bin/a.dll.zip"), with("stall", 1000)}});
    const auto before = installedFiles();

    // The run is routed through the test's proxy on the loopback address at the probed port.
    run->setProxy(RunProxy{true, QStringLiteral("127.0.0.1"), proxyPort, false});
    run->AggiornaProgramma();
    // At least 1000 bytes must be in the partial file, so the proxy stops mid-transfer rather than
    // before it.
    ASSERT_TRUE(waitUntil([&] { return QFileInfo(installed(QStringLiteral("temp/a.dll.zip.part"))).size() >= 1000; }));
    ASSERT_TRUE(proxyScript(QStringLiteral("proxy-stop.sh")));
    ASSERT_TRUE(waitUntil([&] { return !run->isDownloading(); }));

    EXPECT_EQ(boxTexts().size(), 1);
    EXPECT_EQ(installedFiles(), before);
    // The partial archive is removed; only .html remains in temp.
    EXPECT_EQ(tempEntries(), QStringList{QStringLiteral(".html")});
}

} // namespace
