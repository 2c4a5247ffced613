/*
 * Builds update.zip from a small src tree with the zip tool and checks ccZip::Decompress against
 * it. The cases cover one entry, a nested entry, every entry, a destination created when missing,
 * and a table of cases where nothing may be written. Damaged or cut archives check that a failed
 * extraction leaves the old file and that Test's result agrees with unzip -tq on the same file.
 * decompress() binds the fixture's zip member, so its info text can be read after each call.
 */
#include "ZipTest.h"

#include "updater/zip/ccZip.h"
#include "updater/zip/ZipDll.h"

#include <QDir>
#include <QFile>

using updater::ccZip;
namespace ZipDll = updater::ZipDll;

namespace {

class Decompress : public ZipTest {
protected:
    void SetUp() override
    {
        ZipTest::SetUp();
        writeFile(QStringLiteral("src/Tidewell.txt"), "programma");
        writeFile(QStringLiteral("src/Documenti/modello.rtf"), "modello");
        writeFile(QStringLiteral("src/Documenti/vuota/.keep"), "");
        archive = path(QStringLiteral("update.zip"));
        // Zipping "." from inside src names entries relative to it, such as Tidewell.txt and
        // Documenti/modello.rtf.
        zipIn(path(QStringLiteral("src")), archive, {QStringLiteral("-r"), QStringLiteral(".")});
        destination = path(QStringLiteral("install"));
        QDir().mkpath(destination);
    }

    int decompress(const QString& folder, const QString& name)
    {
        // Init binds the archive path, which a case may have replaced, before each extraction.
        zip.Init(archive);
        return zip.Decompress(folder, name);
    }

    ccZip zip;
    QString archive;
    QString destination;
};

TEST_F(Decompress, OneNamedEntryIntoTheFolder)
{
    EXPECT_EQ(decompress(destination, QStringLiteral("Tidewell.txt")), ZipDll::PK_OK);
    EXPECT_EQ(readFile(destination + QStringLiteral("/Tidewell.txt")), QByteArray("programma"));
    // Only the named entry arrives; the rest of the archive stays out.
    EXPECT_EQ(QDir(destination).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{QStringLiteral("Tidewell.txt")});
    EXPECT_TRUE(zip.GetZipInfo().contains(QStringLiteral("Tidewell.txt")));
}

TEST_F(Decompress, AnEntryInAFolderCreatesItsFolders)
{
    EXPECT_EQ(decompress(destination, QStringLiteral("Documenti/modello.rtf")), ZipDll::PK_OK);
    EXPECT_EQ(readFile(destination + QStringLiteral("/Documenti/modello.rtf")), QByteArray("modello"));
}

TEST_F(Decompress, AnEmptyNameExtractsEveryEntry)
{
    EXPECT_EQ(decompress(destination, QString()), ZipDll::PK_OK);
    // findBelow includes the destination itself, which the prefix removal turns into the leading
    // empty string.
    EXPECT_EQ(findBelow(destination).replaceInStrings(destination, QString()),
              (QStringList{QString(), QStringLiteral("/Documenti"), QStringLiteral("/Documenti/modello.rtf"),
                           QStringLiteral("/Documenti/vuota"), QStringLiteral("/Documenti/vuota/.keep"),
                           QStringLiteral("/Tidewell.txt")}));
}

TEST_F(Decompress, AMissingDestinationFolderIsCreated)
{
    const QString folder = path(QStringLiteral("new/bin"));
    // Neither new nor bin exists before the call.
    EXPECT_EQ(decompress(folder, QStringLiteral("Tidewell.txt")), ZipDll::PK_OK);
    EXPECT_EQ(readFile(folder + QStringLiteral("/Tidewell.txt")), QByteArray("programma"));
}

// ---- results without extraction ---------------------------------------------

struct NoExtraction {
    const char* name;
    const char* archive; // "" the test's archive; else a file written with `content`
    const char* content; // null: the file is missing
    const char* folder;  // "" empty folder; else inside the test folder
    const char* entry;
    int result;
};

void PrintTo(const NoExtraction& c, std::ostream* os)
{
    *os << c.name;
}

class DecompressResults : public Decompress, public ::testing::WithParamInterface<NoExtraction> {};

TEST_P(DecompressResults, ReturnsTheCodeAndWritesNothing)
{
    const NoExtraction& c = GetParam();
    // An empty archive field keeps SetUp's update.zip; a named one is written only when content is
    // given, so a null leaves it missing.
    if (*c.archive) {
        archive = path(QString::fromUtf8(c.archive));
        if (c.content)
            writeFile(QString::fromUtf8(c.archive), c.content);
    }
    // An empty folder string reaches Decompress as "", which returns PK_WARN before the archive is
    // looked at.
    const QString folder = *c.folder ? path(QString::fromUtf8(c.folder)) : QString();
    const QStringList before = findBelow(path());
    const QStringList workingFolderBefore = QDir::current().entryList();

    EXPECT_EQ(decompress(folder, QString::fromUtf8(c.entry)), c.result);

    // Neither the test folder nor the working folder may gain or lose anything, whatever the
    // result.
    EXPECT_EQ(findBelow(path()), before);
    EXPECT_EQ(QDir::current().entryList(), workingFolderBefore);
    // Codes above PK_WARN are failures and must leave a reason in the info text.
    if (c.result > ZipDll::PK_WARN) {
        EXPECT_FALSE(zip.GetZipInfo().isEmpty());
    }
}

// The folder check comes first, so even a missing archive gives PK_WARN for "". Names match by
// case, so tidewell.TXT gives PK_FIND.
INSTANTIATE_TEST_SUITE_P(
    Zip, DecompressResults,
    ::testing::Values(
        NoExtraction{"EmptyFolderReturns1", "", nullptr, "", "Tidewell.txt", ZipDll::PK_WARN},
        NoExtraction{"EmptyFolderOfAMissingArchive", "missing.zip", nullptr, "", "", ZipDll::PK_WARN},
        NoExtraction{"MissingEntry", "", nullptr, "install", "Cressel.txt", ZipDll::PK_FIND},
        NoExtraction{"EntryNamedWithOtherCase", "", nullptr, "install", "tidewell.TXT", ZipDll::PK_FIND},
        NoExtraction{"MissingArchive", "missing.zip", nullptr, "install", "Tidewell.txt", ZipDll::PK_NOZIP},
        NoExtraction{"NotAnArchive", "text.zip", "plain text", "install", "Tidewell.txt", ZipDll::PK_NOZIP}),
    [](const ::testing::TestParamInfo<NoExtraction>& param) { return std::string(param.param.name); });

TEST_F(Decompress, ATruncatedArchiveIsNotAnArchive)
{
    const QByteArray whole = readFile(archive);
    // Cutting the last 30 bytes removes the end-of-central-directory record, so the file no longer
    // reads as an archive.
    archive = writeFile(QStringLiteral("cut.zip"), whole.left(whole.size() - 30));
    EXPECT_EQ(decompress(destination, QStringLiteral("Tidewell.txt")), ZipDll::PK_NOZIP);
    EXPECT_TRUE(QDir(destination).isEmpty());
}

TEST_F(Decompress, DamagedDataLeavesTheOldFile)
{
    writeFile(QStringLiteral("big/data.txt"), QByteArray(5000, 'd'));
    const QString damaged = path(QStringLiteral("damaged.zip"));
    zipIn(path(QStringLiteral("big")), damaged, {QStringLiteral("-0"), QStringLiteral("data.txt")});
    QByteArray bytes = readFile(damaged);
    bytes[200] = char(bytes[200] ^ 0x55); // inside the stored data: the checksum fails
    QFile out(damaged);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(bytes);
    out.close();
    const QString old = writeFile(QStringLiteral("install/data.txt"), "old");

    archive = damaged;
    // The CRC mismatch shows as PK_ERR, and the existing install/data.txt keeps its bytes with no
    // second file left beside it.
    EXPECT_EQ(decompress(destination, QStringLiteral("data.txt")), ZipDll::PK_ERR);
    EXPECT_EQ(readFile(old), QByteArray("old"));
    EXPECT_EQ(QDir(destination).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("data.txt")});
    EXPECT_TRUE(zip.GetZipInfo().startsWith(QStringLiteral("data.txt: ")));
}

TEST_F(Decompress, AnEmptyArchiveIsAWarning)
{
    archive = path(QStringLiteral("empty.zip"));
    // The 22 bytes of an archive without entries.
    writeFile(QStringLiteral("empty.zip"), QByteArray("PK\x05\x06", 4) + QByteArray(18, '\0'));
    // An archive with no entries is extracted with a warning, not an error.
    EXPECT_EQ(decompress(destination, QString()), ZipDll::PK_WARN);
}

// ---- Test: every entry read back, as "unzip -t" --------------------------------

struct ArchiveTestCase {
    const char* name;
    int cut;    // bytes cut off the end of the sound archive; -1 writes no file
    int damage; // offset of a byte flipped, or -1
    int result;
};

void PrintTo(const ArchiveTestCase& c, std::ostream* os)
{
    *os << c.name;
}

class TestOfArchive : public ZipTest, public ::testing::WithParamInterface<ArchiveTestCase> {};

TEST_P(TestOfArchive, AgreesWithUnzip)
{
    writeFile(QStringLiteral("big/data.txt"), QByteArray(5000, 'd'));
    writeFile(QStringLiteral("big/altro.txt"), "altro");
    const QString sound = path(QStringLiteral("sound.zip"));
    zipIn(path(QStringLiteral("big")), sound, {QStringLiteral("-0"), QStringLiteral("data.txt"), QStringLiteral("altro.txt")});
    const ArchiveTestCase& c = GetParam();
    const QString archive = path(QStringLiteral("tested.zip"));
    // Cut 0 copies the sound archive whole; a damage offset then flips one byte in that copy.
    if (c.cut >= 0) {
        QByteArray bytes = readFile(sound);
        bytes.chop(c.cut);
        if (c.damage >= 0)
            bytes[c.damage] = char(bytes[c.damage] ^ 0x55);
        writeFile(QStringLiteral("tested.zip"), bytes);
    }

    ccZip zip;
    zip.Init(archive);
    EXPECT_EQ(zip.Test(), c.result) << zip.GetZipInfo().toStdString();
    // The info text is empty exactly when Test reports a sound archive.
    EXPECT_EQ(zip.GetZipInfo().isEmpty(), c.result == ZipDll::PK_OK) << zip.GetZipInfo().toStdString();
    // unzip runs only when a file was written, and its exit code 0 must coincide with PK_OK.
    if (c.cut >= 0) {
        const ToolRun unzip = runTool(QStringLiteral("unzip"), {QStringLiteral("-tq"), archive});
        EXPECT_EQ(unzip.exitCode == 0, c.result == ZipDll::PK_OK) << unzip.out.toStdString();
    }
}

// CutInTheData takes 4000 bytes off, well past the end record, and still gives PK_NOZIP. A byte
// flipped at 200 in stored data gives PK_ERR.
INSTANTIATE_TEST_SUITE_P(
    Archives, TestOfArchive,
    ::testing::Values(ArchiveTestCase{"Sound", 0, -1, ZipDll::PK_OK}, ArchiveTestCase{"Missing", -1, -1, ZipDll::PK_NOZIP},
                      ArchiveTestCase{"Truncated", 30, -1, ZipDll::PK_NOZIP}, ArchiveTestCase{"CutInTheData", 4000, -1, ZipDll::PK_NOZIP},
                      ArchiveTestCase{"DamagedData", 0, 200, ZipDll::PK_ERR}),
    [](const ::testing::TestParamInfo<ArchiveTestCase>& param) { return std::string(param.param.name); });

} // namespace
