/*
 * Checks that ccZip::Decompress writes only inside the destination folder and replaces existing
 * files in a controlled way. An archive built with Python's zipfile holds one good entry beside
 * entries that climb out, are absolute, carry a drive letter, backslashes, empty or dot parts or a
 * control character, plus a symbolic link and a FIFO; each must be refused with PK_ERR and a
 * message starting with its name. At an existing target the tests expect its mode kept, the
 * entry's time taken, a link replaced but not followed and a folder left standing. A full disk,
 * imposed on the zip_probe child through a file-size limit, must leave the old file and no
 * temporary one.
 */
#include "ZipTest.h"

#include "updater/zip/ccZip.h"
#include "updater/zip/ZipDll.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

using updater::ccZip;
namespace ZipDll = updater::ZipDll;

namespace {

// ---- names that would leave the folder, and links ---------------------------

struct Escape {
    const char* name;
    // The name exactly as stored in the archive, looked up with Decompress.
    const char* entry;
};

void PrintTo(const Escape& c, std::ostream* os)
{
    *os << c.name;
}

// Each line runs inside pythonZip's with-block, where z is the open ZipFile; create_system 3 marks
// a Unix-made entry, so the file type and mode in the top 16 bits of external_attr count, and a
// link's content is its target path.
const QString kEvilEntries = QStringLiteral(R"(z.writestr("good.txt", b"good")
z.writestr("../evil", b"evil")
z.writestr("a/../../evil", b"evil")
z.writestr("/abs/evil", b"evil")
z.writestr("C:evil", b"evil")
z.writestr("x\\..\\evil", b"evil")
z.writestr("a//evil", b"evil")
z.writestr("./evil", b"evil")
z.writestr("évil\t", b"evil")
i = ZipInfo("link")
i.create_system = 3
i.external_attr = (stat.S_IFLNK | 0o777) << 16
z.writestr(i, "../outside")
i = ZipInfo("fifo")
i.create_system = 3
i.external_attr = (stat.S_IFIFO | 0o644) << 16
z.writestr(i, ""))");

class SafeExtraction : public ZipTest {
protected:
    void SetUp() override
    {
        ZipTest::SetUp();
        archive = path(QStringLiteral("evil.zip"));
        // Rebuilt for every test, so no test sees what another one wrote.
        pythonZip(archive, kEvilEntries);
        // The destination sits two levels down, so ../evil and a/../../evil would both land at
        // out/evil, inside the test folder where findBelow sees them.
        destination = path(QStringLiteral("out/dest"));
        QDir().mkpath(destination);
    }

    QString archive;
    QString destination;
};

class EscapingEntries : public SafeExtraction, public ::testing::WithParamInterface<Escape> {};

TEST_P(EscapingEntries, AreRefusedByNameAndNothingIsWrittenOutside)
{
    const QString entry = QString::fromUtf8(GetParam().entry);
    // Snapshot of everything below the test folder except the destination, compared afterwards to
    // catch any file written outside.
    const QStringList outside = findBelow(path(), destination);

    ccZip zip;
    zip.Init(archive);
    // The entry must be listed exactly as stored, or the refusal checked below would prove
    // nothing.
    ASSERT_TRUE(zip.Col().contains(entry));
    EXPECT_EQ(zip.Decompress(destination, entry), ZipDll::PK_ERR);

    // The message quotes the name with a tab shown as '?', so "évil\t" must start the message as
    // "évil?: ".
    EXPECT_TRUE(zip.GetZipInfo().startsWith(QString(entry).replace(QLatin1Char('\t'), QLatin1Char('?')) + QStringLiteral(": ")))
        << zip.GetZipInfo().toStdString();
    EXPECT_EQ(findBelow(path(), destination), outside);
    EXPECT_TRUE(QDir(destination).isEmpty());
    // Checked directly because an absolute path lies outside the snapshot taken below the test
    // folder.
    EXPECT_FALSE(QFile::exists(QStringLiteral("/abs/evil")));
}

INSTANTIATE_TEST_SUITE_P(
    Zip, EscapingEntries,
    ::testing::Values(Escape{"ParentFolder", "../evil"}, Escape{"ParentInside", "a/../../evil"},
                      Escape{"Absolute", "/abs/evil"}, Escape{"DriveLetter", "C:evil"},
                      Escape{"Backslashes", "x\\..\\evil"}, Escape{"EmptyPart", "a//evil"},
                      Escape{"DotPart", "./evil"}, Escape{"ControlCharacter", "\xc3\xa9vil\t"},
                      Escape{"SymbolicLink", "link"}, Escape{"Fifo", "fifo"}),
    [](const ::testing::TestParamInfo<Escape>& param) { return std::string(param.param.name); });

// Asking for everything checks all names first: the first bad entry in archive order, ../evil, is
// reported, and good.txt, stored before it, is not written.
TEST_F(SafeExtraction, ExtractingEverythingRefusesTheArchiveBeforeWritingAnyFile)
{
    const QStringList outside = findBelow(path(), destination);
    ccZip zip;
    zip.Init(archive);
    EXPECT_EQ(zip.Decompress(destination, QString()), ZipDll::PK_ERR);
    EXPECT_TRUE(zip.GetZipInfo().startsWith(QStringLiteral("../evil: ")));
    EXPECT_TRUE(QDir(destination).isEmpty()); // not even good.txt
    EXPECT_EQ(findBelow(path(), destination), outside);
}

// An entry asked for alone is judged by its own name, so bad neighbours do not block it.
TEST_F(SafeExtraction, AGoodEntryBesideBadOnesIsExtracted)
{
    ccZip zip;
    zip.Init(archive);
    EXPECT_EQ(zip.Decompress(destination, QStringLiteral("good.txt")), ZipDll::PK_OK);
    EXPECT_EQ(readFile(destination + QStringLiteral("/good.txt")), QByteArray("good"));
}

TEST_F(SafeExtraction, ALinkedFolderInsideTheDestinationIsNotFollowed)
{
    const QString elsewhere = path(QStringLiteral("elsewhere"));
    QDir().mkpath(elsewhere);
    ASSERT_TRUE(QFile::link(elsewhere, destination + QStringLiteral("/Documenti")));
    const QString linked = path(QStringLiteral("linked.zip"));
    pythonZip(linked, QStringLiteral(R"(z.writestr("Documenti/x.txt", b"x"))"));

    ccZip zip;
    zip.Init(linked);
    EXPECT_EQ(zip.Decompress(destination, QStringLiteral("Documenti/x.txt")), ZipDll::PK_ERR);
    EXPECT_TRUE(zip.GetZipInfo().contains(QStringLiteral("Documenti")));
    EXPECT_TRUE(QDir(elsewhere).isEmpty());
}

// ---- replacing files ----------------------------------------------------------

class Replacing : public ZipTest {
protected:
    // The destination bin exists before each test; the target is bin/Tidewell.
    void SetUp() override
    {
        ZipTest::SetUp();
        destination = path(QStringLiteral("bin"));
        QDir().mkpath(destination);
        target = destination + QStringLiteral("/Tidewell");
    }

    // zip stores the Unix mode and times of the file it reads, so the entry takes mode and when
    // from the source file.
    QString zipArchiveOf(const QByteArray& content, mode_t mode, time_t when)
    {
        const QString file = writeFile(QStringLiteral("src/Tidewell"), content);
        ::chmod(QFile::encodeName(file).constData(), mode);
        setModified(file, when);
        const QString archive = path(QStringLiteral("zip.zip"));
        zipIn(path(QStringLiteral("src")), archive, {QStringLiteral("Tidewell")});
        return archive;
    }

    // Keeps GetZipInfo in info so an assertion can show why Decompress failed.
    int decompress(const QString& archive)
    {
        ccZip zip;
        zip.Init(archive);
        const int result = zip.Decompress(destination, QStringLiteral("Tidewell"));
        info = zip.GetZipInfo();
        return result;
    }

    QString destination;
    QString target;
    QString info;
};

// An odd second: the DOS time cannot hold it, only the extended timestamp can.
constexpr time_t kOddSecond = 1614834367;

// The entry carries 0644 and the existing file 0755: 755 afterwards shows the old mode is kept,
// and the exact odd second shows the time came from the entry.
TEST_F(Replacing, AnExistingExecutableKeepsItsModeAndTakesTheEntrysTime_Zip)
{
    const QString archive = zipArchiveOf("new program", 0644, kOddSecond);
    writeFile(QStringLiteral("bin/Tidewell"), "old program");
    ::chmod(QFile::encodeName(target).constData(), 0755);

    EXPECT_EQ(decompress(archive), ZipDll::PK_OK) << info.toStdString();
    EXPECT_EQ(readFile(target), QByteArray("new program"));
    EXPECT_EQ(tool(QStringLiteral("stat"), {QStringLiteral("-c"), QStringLiteral("%a"), target}).trimmed(),
              QByteArray("755"));
    EXPECT_EQ(modified(target), kOddSecond);
}

TEST_F(Replacing, AnExistingExecutableKeepsItsModeAndTakesTheEntrysTime_Zipfile)
{
    const QString archive = path(QStringLiteral("py.zip"));
    // Python's zipfile gets only a date and time here; the existing file's 0755 is still expected
    // to stay.
    pythonZip(archive, QStringLiteral(R"(z.writestr(ZipInfo("Tidewell", (2020, 5, 17, 10, 30, 42)), b"new program"))"));
    writeFile(QStringLiteral("bin/Tidewell"), "old program");
    ::chmod(QFile::encodeName(target).constData(), 0755);

    EXPECT_EQ(decompress(archive), ZipDll::PK_OK) << info.toStdString();
    EXPECT_EQ(readFile(target), QByteArray("new program"));
    EXPECT_EQ(permissions(target), mode_t(0755));
    // Without an extended timestamp the DOS time is the local time.
    EXPECT_EQ(modified(target), QDateTime(QDate(2020, 5, 17), QTime(10, 30, 42)).toSecsSinceEpoch());
}

// The target is a link to a 0600 file outside bin; the link itself must be replaced, so the linked
// file keeps its content and mode.
TEST_F(Replacing, ALinkAtTheTargetIsReplacedAndItsTargetLeftAlone)
{
    const QString archive = zipArchiveOf("new program", 0755, kOddSecond);
    const QString victim = writeFile(QStringLiteral("victim.txt"), "victim");
    ::chmod(QFile::encodeName(victim).constData(), 0600);
    ASSERT_TRUE(QFile::link(victim, target));

    EXPECT_EQ(decompress(archive), ZipDll::PK_OK) << info.toStdString();
    EXPECT_FALSE(isLink(target));
    EXPECT_EQ(readFile(target), QByteArray("new program"));
    EXPECT_EQ(readFile(victim), QByteArray("victim"));
    EXPECT_EQ(permissions(victim), mode_t(0600));
}

struct NewFileMode {
    const char* name;
    const char* attributes; // Python statements on the ZipInfo `i`
    // Expected mode on a new file, special bits cleared: 04755 gives 0755 and 03775 gives 0775.
    mode_t expected;
};

void PrintTo(const NewFileMode& c, std::ostream* os)
{
    *os << c.name;
}

class NewFileModes : public Replacing, public ::testing::WithParamInterface<NewFileMode> {};

TEST_P(NewFileModes, ANewFileTakesTheEntrysModeWithoutSpecialBits)
{
    const NewFileMode& c = GetParam();
    const QString archive = path(QStringLiteral("modes.zip"));
    // The case's statements go between making i and writing it, so they set its attributes before
    // z stores the entry.
    pythonZip(archive, QStringLiteral("i = ZipInfo('Tidewell')\n%1\nz.writestr(i, b'x')")
                           .arg(QString::fromUtf8(c.attributes)));
    EXPECT_EQ(decompress(archive), ZipDll::PK_OK) << info.toStdString();
    EXPECT_EQ(permissions(target), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Zip, NewFileModes,
    ::testing::Values(
        NewFileMode{"Executable", "i.create_system = 3; i.external_attr = (stat.S_IFREG | 0o755) << 16", 0755},
        NewFileMode{"Private", "i.create_system = 3; i.external_attr = (stat.S_IFREG | 0o600) << 16", 0600},
        NewFileMode{"SetuidDropped", "i.create_system = 3; i.external_attr = (stat.S_IFREG | 0o4755) << 16", 0755},
        NewFileMode{"SetgidStickyDropped", "i.create_system = 3; i.external_attr = (stat.S_IFREG | 0o3775) << 16",
                    0775},
        // Made on MS-DOS: only the archive attribute, no Unix mode.
        NewFileMode{"NoUnixMode", "i.create_system = 0; i.external_attr = 0x20", 0644}),
    [](const ::testing::TestParamInfo<NewFileMode>& param) { return std::string(param.param.name); });

TEST_F(Replacing, AFullDiskLeavesTheOldFileAndNoTemporaryFile)
{
    QByteArray big(1 << 20, 'p');
    const QString archive = zipArchiveOf(big, 0755, kOddSecond);
    writeFile(QStringLiteral("bin/Tidewell"), "old program");

    // The child may write 64 KiB a file: the new program does not fit.
    const ToolRun run = runTool(zipProbe(), {QStringLiteral("decompress"), archive, destination, QStringLiteral("Tidewell")},
                                {}, [] {
                                    ::signal(SIGXFSZ, SIG_IGN);
                                    // SIGXFSZ is ignored above, so a write past this limit returns
                                    // an error instead of ending the child, letting zip_probe exit
                                    // with PK_DISK.
                                    const rlimit limit{64 * 1024, 64 * 1024};
                                    ::setrlimit(RLIMIT_FSIZE, &limit);
                                });
    EXPECT_EQ(run.exitCode, ZipDll::PK_DISK) << run.out.toStdString() << run.err.toStdString();
    // zip_probe prints GetZipInfo on stdout, and the message must begin with the entry's name.
    EXPECT_TRUE(run.out.startsWith("Tidewell: ")) << run.out.toStdString();
    EXPECT_EQ(readFile(target), QByteArray("old program"));
    // Only Tidewell is left in bin, hidden names included, so no partly written temporary file
    // remains beside it.
    EXPECT_EQ(QDir(destination).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{QStringLiteral("Tidewell")});
}

// A folder named like the target, with a file in it, must survive: PK_ERR and its content
// unchanged.
TEST_F(Replacing, AFolderInTheWayIsNotReplaced)
{
    const QString archive = zipArchiveOf("new program", 0755, kOddSecond);
    writeFile(QStringLiteral("bin/Tidewell/inside.txt"), "kept");
    EXPECT_EQ(decompress(archive), ZipDll::PK_ERR);
    EXPECT_EQ(readFile(target + QStringLiteral("/inside.txt")), QByteArray("kept"));
    EXPECT_EQ(QDir(destination).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{QStringLiteral("Tidewell")});
}

} // namespace
