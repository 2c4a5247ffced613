/*
 * Drives ccZip::AddFile on files written into the test folder, mostly through add(), which binds a
 * fresh object to backup.zip, sets the level and adds one path. The archive is then checked with
 * outside tools: entry names through unzipNames, the compression method through zipinfoMethod,
 * content through unzip -p, and bytes against an earlier copy through cmp. Failure cases check the
 * returned ZipResult code and that the archive on disk is as it was. Tests that change the working
 * folder rely on TearDown to restore it.
 */
#include "ZipTest.h"

#include "updater/zip/ccZip.h"
#include "updater/zip/ZipDll.h"
#include "tests/support/SmallFilesystem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <csignal>
#include <sys/resource.h>

using updater::ccZip;
namespace ZipDll = updater::ZipDll;

namespace {

class AddFile : public ZipTest {
protected:
    // Several tests call QDir::setCurrent; without this, a later test would resolve relative paths
    // from the wrong folder.
    void TearDown() override { QDir::setCurrent(startFolder); }

    // A tree the backup would pack: files in folders, two levels deep.
    void makeTree()
    {
        // The names mix case, include an inner .zip and put a hidden file two folder levels down.
        writeFile(QStringLiteral("tree/Ditta1.mdb.zip"), "inner archive");
        writeFile(QStringLiteral("tree/DITTA2.SQL"), QByteArray(3000, 'x'));
        writeFile(QStringLiteral("tree/sub/DITTA3.bak"), "bak");
        writeFile(QStringLiteral("tree/sub/deeper/.hidden"), "h");
    }

    // The level is set after Init because Init resets it to 6; a new object for each call lists
    // the archive as it stands on disk.
    int add(const QString& fileSpec, bool recurse, bool junk, int level = 6)
    {
        ccZip zip;
        zip.Init(archive);
        zip.setLevel(level);
        return zip.AddFile(fileSpec, recurse, junk);
    }

    QString archive = path(QStringLiteral("backup.zip"));
    // This is taken when the fixture is built, before any test moves the working folder.
    const QString startFolder = QDir::currentPath();
};

TEST_F(AddFile, FolderTreeWithRecursionAndJunkedPathsGivesBaseNames)
{
    makeTree();
    // With junk and recurse, the folder levels vanish from the names and no folder entries are
    // written; the hidden file is added like the rest.
    EXPECT_EQ(add(path(QStringLiteral("tree/")), true, true), ZipDll::ZE_OK);

    tool(QStringLiteral("unzip"), {QStringLiteral("-tq"), archive});
    const QStringList expected{QStringLiteral(".hidden"), QStringLiteral("DITTA2.SQL"), QStringLiteral("DITTA3.bak"),
                               QStringLiteral("Ditta1.mdb.zip")};
    EXPECT_EQ(unzipNames(archive), expected);
}

TEST_F(AddFile, FolderTreeWithPathsKeepsFoldersRelative)
{
    makeTree();
    // From inside the test folder, the relative spec "tree" names entries from there, with a
    // trailing "/" entry for each folder.
    QDir::setCurrent(path());
    EXPECT_EQ(add(QStringLiteral("tree"), true, false), ZipDll::ZE_OK);

    const QStringList expected{QStringLiteral("tree/"), QStringLiteral("tree/DITTA2.SQL"),
                               QStringLiteral("tree/Ditta1.mdb.zip"), QStringLiteral("tree/sub/"),
                               QStringLiteral("tree/sub/DITTA3.bak"), QStringLiteral("tree/sub/deeper/"),
                               QStringLiteral("tree/sub/deeper/.hidden")};
    EXPECT_EQ(unzipNames(archive), expected);
}

TEST_F(AddFile, AbsoluteAndDotDotPathsBecomeRelativeNames)
{
    const QString file = writeFile(QStringLiteral("a/b.txt"), "b");
    EXPECT_EQ(add(file, false, false), ZipDll::ZE_OK);
    QDir::setCurrent(path(QStringLiteral("a")));
    // From inside a, "../a/b.txt" loses its ".." and becomes the entry a/b.txt, distinct from the
    // absolute one added first.
    EXPECT_EQ(add(QStringLiteral("../a/b.txt"), false, false), ZipDll::ZE_OK);

    const QStringList names = unzipNames(archive);
    ASSERT_EQ(names.size(), 2);
    EXPECT_EQ(names.at(0), QStringLiteral("a/b.txt"));
    EXPECT_EQ(names.at(1), file.mid(1)); // the absolute path without its leading "/"
}

TEST_F(AddFile, RecursionDoesNotFollowALinkedFolder)
{
    makeTree();
    writeFile(QStringLiteral("elsewhere/secret.txt"), "s");
    // tree/link points outside the tree. With recurse and junk, only the four files of makeTree
    // must remain, so neither link yields an entry.
    ASSERT_TRUE(QFile::link(path(QStringLiteral("elsewhere")), path(QStringLiteral("tree/link"))));
    // A link back up would otherwise never end.
    ASSERT_TRUE(QFile::link(path(QStringLiteral("tree")), path(QStringLiteral("tree/sub/loop"))));

    EXPECT_EQ(add(path(QStringLiteral("tree")), true, true), ZipDll::ZE_OK);
    EXPECT_FALSE(unzipNames(archive).contains(QStringLiteral("secret.txt")));
    EXPECT_EQ(unzipNames(archive).size(), 4);
}

TEST_F(AddFile, TwoFilesOfOneNameInAJunkedAddLeaveTheArchiveUnchanged)
{
    writeFile(QStringLiteral("first.txt"), "first");
    ASSERT_EQ(add(path(QStringLiteral("first.txt")), false, true), ZipDll::ZE_OK);
    const QString before = path(QStringLiteral("before.zip"));
    ASSERT_TRUE(QFile::copy(archive, before));

    writeFile(QStringLiteral("tree/a/same.txt"), "1");
    writeFile(QStringLiteral("tree/b/same.txt"), "2");
    ccZip zip;
    zip.Init(archive);
    // Junked, tree/a/same.txt and tree/b/same.txt would both be named same.txt, so the add is
    // refused as a whole.
    EXPECT_EQ(zip.AddFile(path(QStringLiteral("tree")), true, true), ZipDll::ZE_PARMS);
    EXPECT_TRUE(zip.GetZipInfo().contains(QStringLiteral("same.txt")));
    EXPECT_EQ(zip.Count(), 1); // only what Init listed

    // cmp against the copy taken before shows that every byte of the archive was kept.
    tool(QStringLiteral("cmp"), {before, archive});
}

TEST_F(AddFile, AMissingPathIsNothingToDoAndLeavesTheArchiveUnchanged)
{
    writeFile(QStringLiteral("first.txt"), "first");
    ASSERT_EQ(add(path(QStringLiteral("first.txt")), false, true), ZipDll::ZE_OK);
    const QString before = path(QStringLiteral("before.zip"));
    ASSERT_TRUE(QFile::copy(archive, before));

    // A missing path, even with recurse, returns ZE_NONE rather than an open or read error.
    EXPECT_EQ(add(path(QStringLiteral("missing.txt")), true, true), ZipDll::ZE_NONE);
    tool(QStringLiteral("cmp"), {before, archive});

    // No archive is created for nothing.
    const QString fresh = path(QStringLiteral("fresh.zip"));
    ccZip zip;
    zip.Init(fresh);
    EXPECT_EQ(zip.AddFile(path(QStringLiteral("missing.txt")), true, true), ZipDll::ZE_NONE);
    EXPECT_FALSE(QFile::exists(fresh));
}

TEST_F(AddFile, AnExistingFileThatIsNoArchiveIsNotOverwritten)
{
    writeFile(QStringLiteral("backup.zip"), "not an archive");
    writeFile(QStringLiteral("a.txt"), "a");
    // The add refuses to grow a file that is not an archive, and its text stays as written.
    EXPECT_EQ(add(path(QStringLiteral("a.txt")), false, true), ZipDll::ZE_FORM);
    EXPECT_EQ(readFile(archive), QByteArray("not an archive"));
}

TEST_F(AddFile, ASameNamedEntryIsReplaced)
{
    writeFile(QStringLiteral("v/a.txt"), "old");
    writeFile(QStringLiteral("b.txt"), "b");
    ASSERT_EQ(add(path(QStringLiteral("v/a.txt")), false, true), ZipDll::ZE_OK);
    ASSERT_EQ(add(path(QStringLiteral("b.txt")), false, true), ZipDll::ZE_OK);
    writeFile(QStringLiteral("v/a.txt"), "new content");
    // The third add replaces a.txt: two entries remain, and unzip -p prints the new content.
    ASSERT_EQ(add(path(QStringLiteral("v/a.txt")), false, true), ZipDll::ZE_OK);

    EXPECT_EQ(unzipNames(archive), (QStringList{QStringLiteral("a.txt"), QStringLiteral("b.txt")}));
    EXPECT_EQ(tool(QStringLiteral("unzip"), {QStringLiteral("-p"), archive, QStringLiteral("a.txt")}),
              QByteArray("new content"));
}

// ---- compression level ------------------------------------------------------

struct LevelCase {
    const char* name;
    int level;
    const char* file;
    const char* method; // zipinfo's column
};

// gtest prints a case by its name in failure messages instead of its raw bytes.
void PrintTo(const LevelCase& c, std::ostream* os)
{
    *os << c.name;
}

class Levels : public AddFile, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(Levels, FirstDigitOfTheLevelAndArchivesStored)
{
    const LevelCase& c = GetParam();
    const QString name = QString::fromUtf8(c.file);
    // 20000 repeated bytes compress well, so a stored entry shows that the level or the name chose
    // storing, not the data.
    writeFile(name, QByteArray(20000, 'z'));
    ASSERT_EQ(add(path(name), false, true, c.level), ZipDll::ZE_OK);
    // zipinfo's method column shows defX, defN and defF for deflate at maximum, normal and fast,
    // and stor for stored.
    EXPECT_EQ(zipinfoMethod(archive, name), QString::fromUtf8(c.method));
}

// Ten compresses as 1 because only its first digit is passed; the .zip, .Z, .ARJ and .lzh names
// are stored even at levels 6 and 9.
INSTANTIATE_TEST_SUITE_P(
    Zip, Levels,
    ::testing::Values(LevelCase{"Default6", 6, "data.SQL", "defN"},
                      LevelCase{"Ten_CompressesAt1", 10, "data.SQL", "defF"},
                      LevelCase{"One", 1, "data.SQL", "defF"},
                      LevelCase{"Nine", 9, "data.SQL", "defX"},
                      LevelCase{"Zero_Stores", 0, "data.SQL", "stor"},
                      LevelCase{"ZipStored", 6, "Ditta.mdb.zip", "stor"},
                      LevelCase{"UpperZStored", 9, "old.Z", "stor"},
                      LevelCase{"ArjStored", 6, "old.ARJ", "stor"},
                      LevelCase{"LzhStored", 6, "old.lzh", "stor"}),
    [](const ::testing::TestParamInfo<LevelCase>& param) { return std::string(param.param.name); });

// ---- Col, info and comment --------------------------------------------------

TEST_F(AddFile, AddedNamesGoIntoColByKeyAndOntoTheInfoText)
{
    writeFile(QStringLiteral("a.txt"), "a");
    writeFile(QStringLiteral("b.txt"), "b");
    ASSERT_EQ(add(path(QStringLiteral("a.txt")), false, true), ZipDll::ZE_OK);

    ccZip zip;
    zip.Init(archive); // lists a.txt, without a key
    const QString infoAfterInit = zip.GetZipInfo();
    ASSERT_EQ(zip.AddFile(path(QStringLiteral("a.txt")), false, true), ZipDll::ZE_OK);
    ASSERT_EQ(zip.AddFile(path(QStringLiteral("b.txt")), false, true), ZipDll::ZE_OK);
    ASSERT_EQ(zip.AddFile(path(QStringLiteral("a.txt")), false, true), ZipDll::ZE_OK);

    // The added a.txt joins Col as a second entry beside the listed one, then b.txt follows. The
    // third add finds a.txt keyed and leaves Col alone, while the info text still takes every
    // added name.
    EXPECT_EQ(zip.Col(), (QStringList{QStringLiteral("a.txt"), QStringLiteral("a.txt"), QStringLiteral("b.txt")}));
    EXPECT_EQ(zip.GetZipInfo(), infoAfterInit + QStringLiteral("a.txtb.txta.txt"));
}

TEST_F(AddFile, TheCommentIsWrittenOnlyByAnObjectThatHasOne)
{
    writeFile(QStringLiteral("a.txt"), "a");
    ccZip withComment;
    withComment.Init(archive);
    withComment.setComm(QStringLiteral("Backup giornaliero"));
    ASSERT_EQ(withComment.AddFile(path(QStringLiteral("a.txt")), false, true), ZipDll::ZE_OK);

    const QString other = path(QStringLiteral("other.zip"));
    ccZip without;
    without.Init(other);
    ASSERT_EQ(without.AddFile(path(QStringLiteral("a.txt")), false, true), ZipDll::ZE_OK);

    ccZip reader;
    reader.Init(archive);
    EXPECT_EQ(reader.Comm(), QStringLiteral("Backup giornaliero"));
    // Init keeps a Comm set earlier when the archive has none, so the reader clears it before
    // listing other.zip.
    reader.setComm(QString());
    reader.Init(other);
    EXPECT_EQ(reader.Comm(), QString());
}

// ---- an add that cannot finish ----------------------------------------------

TEST_F(AddFile, AnAddThatCannotBeWrittenLeavesTheOldArchiveAndNoTemporaryFile)
{
    writeFile(QStringLiteral("old.txt"), "old");
    ASSERT_EQ(add(path(QStringLiteral("old.txt")), false, true), ZipDll::ZE_OK);
    const QString before = path(QStringLiteral("before/backup.zip"));
    // The copy goes into a subfolder so it stays out of the file listing checked at the end.
    QDir().mkpath(path(QStringLiteral("before")));
    ASSERT_TRUE(QFile::copy(archive, before));

    QByteArray noise(1 << 20, Qt::Uninitialized);
    // Seeded random bytes do not compress, so an archive written from them passes the 64 KiB
    // file-size limit below.
    QRandomGenerator(7).fillRange(reinterpret_cast<quint32*>(noise.data()), noise.size() / 4);
    writeFile(QStringLiteral("big/noise.bin"), noise);

    // The probe runs the add as a separate process. The lambda ignores SIGXFSZ and caps file size
    // at 64 KiB, so writing past the cap fails with an error instead of a signal ending the
    // process.
    const ToolRun run = runTool(zipProbe(), {QStringLiteral("add"), archive, path(QStringLiteral("big"))}, {}, [] {
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{64 * 1024, 64 * 1024};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    });
    EXPECT_EQ(run.exitCode, ZipDll::ZE_WRITE) << run.out.toStdString() << run.err.toStdString();
    tool(QStringLiteral("cmp"), {before, archive});
    // Only the two files from before remain, hidden ones included: no temporary archive is left
    // beside backup.zip.
    EXPECT_EQ(QDir(path()).entryList(QDir::Files | QDir::Hidden),
              (QStringList{QStringLiteral("backup.zip"), QStringLiteral("old.txt")}));
}

// Entries named from a root folder, as zip run inside it names them: the
// folders below it stay, the root's own path does not.
TEST_F(AddFile, ARootFolderNamesTheEntriesFromIt)
{
    makeTree();
    ccZip zip;
    zip.Init(archive);
    zip.setRootDir(path(QStringLiteral("tree")));
    // Entries drop the root's own path: tree itself gives no entry, and its files are named from
    // inside it.
    EXPECT_EQ(zip.AddFile(path(QStringLiteral("tree")), true, false), ZipDll::ZE_OK);
    const QStringList expected{QStringLiteral("DITTA2.SQL"), QStringLiteral("Ditta1.mdb.zip"), QStringLiteral("sub/"),
                               QStringLiteral("sub/DITTA3.bak"), QStringLiteral("sub/deeper/"),
                               QStringLiteral("sub/deeper/.hidden")};
    EXPECT_EQ(unzipNames(archive), expected);

    // A name relative to the root lies in it.
    const QString second = path(QStringLiteral("second.zip"));
    ccZip relative;
    relative.Init(second);
    relative.setRootDir(path(QStringLiteral("tree")));
    // The relative "sub" is looked up in the root folder, not in the working folder.
    EXPECT_EQ(relative.AddFile(QStringLiteral("sub"), true, false), ZipDll::ZE_OK);
    EXPECT_EQ(unzipNames(second), (QStringList{QStringLiteral("sub/"), QStringLiteral("sub/DITTA3.bak"),
                                               QStringLiteral("sub/deeper/"), QStringLiteral("sub/deeper/.hidden")}));
}

// A disk with some room, not enough: the text says whose disk is full.
TEST_F(AddFile, AFullDiskIsNamedByItsFolder)
{
    // A 256 KiB filesystem; isMounted is asserted before anything is written to it.
    SmallFilesystem disk(256 * 1024);
    ASSERT_TRUE(disk.isMounted());
    QByteArray noise(64 * 1024, Qt::Uninitialized);
    QRandomGenerator(7).fillRange(reinterpret_cast<quint32*>(noise.data()), noise.size() / 4);
    writeFile(QStringLiteral("noise.bin"), noise);
    disk.fill(16 * 1024);

    ccZip zip;
    zip.Init(disk.path(QStringLiteral("backup.zip")));
    // The 64 KiB of random bytes do not fit in the room left after fill, so the add fails with
    // ZE_WRITE and leaves no archive on the small disk.
    EXPECT_EQ(zip.AddFile(path(QStringLiteral("noise.bin")), false, true), ZipDll::ZE_WRITE);
    EXPECT_TRUE(zip.GetZipInfo().endsWith(
        QStringLiteral("impossibile scrivere l'archivio, spazio esaurito sul disco della cartella \"%1\"").arg(disk.path())))
        << zip.GetZipInfo().toStdString();
    EXPECT_FALSE(QFileInfo::exists(disk.path(QStringLiteral("backup.zip"))));
}

} // namespace
