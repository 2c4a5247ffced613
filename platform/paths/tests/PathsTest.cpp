/*
 * Exercises the path helpers with GoogleTest. join and toNative turn backslashes into slashes, and
 * join collapses separators where its two parts meet. isPlainName accepts only a single file name.
 * resolve and ensureFolder match existing entries without regard to letter case. binFile maps
 * program and library names to a file inside bin, or throws FileNotFound. privateTempFolder makes
 * per-user folders of mode 0700. Folder tests use TempDirTest, whose writeFile and path helpers
 * create and name entries under the fixture's folder; the private temp tests work under
 * QDir::tempPath() and remove what they make.
 */
#include "platform/errors/Error.h"
#include "platform/paths/Paths.h"
#include "tests/support/TempDirTest.h"

#include <QDir>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

using namespace platform::paths;

// One row for join: base and relative as passed, and the exact string the call must return.
struct JoinCase {
    const char* base;
    const char* relative;
    const char* expected;
};

// Lets GoogleTest name a failing row by its inputs.
void PrintTo(const JoinCase& c, std::ostream* os) { *os << c.base << " + " << c.relative; }

class JoinTest : public ::testing::TestWithParam<JoinCase> {};

// The rows give the rule: however many separators meet at the join, one slash remains. Backslashes
// in relative become slashes. An empty relative returns base untouched, trailing slash included.
// An empty base returns relative alone, without a leading slash.
TEST_P(JoinTest, JoinsWithExactlyOneSeparator)
{
    const JoinCase& c = GetParam();
    // Compared as std::string so a mismatch prints both values readably.
    EXPECT_EQ(join(QString::fromUtf8(c.base), QString::fromUtf8(c.relative)).toStdString(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Paths, JoinTest,
                         ::testing::Values(JoinCase{"/x/", "\\bin\\a", "/x/bin/a"},
                                           JoinCase{"/x", "bin\\a", "/x/bin/a"},
                                           JoinCase{"/x//", "//bin/a", "/x/bin/a"},
                                           JoinCase{"/", "temp", "/temp"},
                                           JoinCase{"/x/", "", "/x/"},
                                           JoinCase{"", "a\\b", "a/b"},
                                           JoinCase{"/x/", "Documenti\\1-5\\a.pdf", "/x/Documenti/1-5/a.pdf"}));

TEST(Paths, ToNativeAndTrailingSeparator)
{
    // toNative only swaps backslashes for slashes, and leaves a path that already uses slashes as
    // it is.
    EXPECT_EQ(toNative(QStringLiteral("temp\\Tidewell.exe.zip")), QStringLiteral("temp/Tidewell.exe.zip"));
    EXPECT_EQ(toNative(QStringLiteral("/a/b")), QStringLiteral("/a/b"));
    // withTrailingSeparator adds a slash only when one is missing, so "/" stays "/".
    EXPECT_EQ(withTrailingSeparator(QStringLiteral("/opt/varello")), QStringLiteral("/opt/varello/"));
    EXPECT_EQ(withTrailingSeparator(QStringLiteral("/opt/varello/")), QStringLiteral("/opt/varello/"));
    EXPECT_EQ(withTrailingSeparator(QStringLiteral("/")), QStringLiteral("/"));
}

TEST(Paths, PlainNames)
{
    // Blanks and several dots inside a name are accepted.
    for (const char* good : {"Tidewell.exe", "TorVincite.dll", "a b.txt", "x.y.z"})
        EXPECT_TRUE(isPlainName(QString::fromUtf8(good))) << good;
    // Rejected: empty or blank names, the dot entries, either kind of separator, a drive prefix
    // with a colon, and any name holding "..", even inside one as in "x..dll".
    for (const char* bad : {"", " ", "..", ".", "a/b", "a\\b", "c:x.exe", "..\\x.exe", "x..dll"})
        EXPECT_FALSE(isPlainName(QString::fromUtf8(bad))) << bad;
}

class PathsFolderTest : public TempDirTest {};

// Each existing part is found whatever its case, and the result uses the spelling on disk:
// "Temp\\X.ZIP" against temp/x.zip gives base + "/temp/x.zip".
TEST_F(PathsFolderTest, ResolvesExistingPartsWithoutRegardToCase)
{
    writeFile(QStringLiteral("temp/x.zip"), "z");
    writeFile(QStringLiteral("Database/Ditta1.mdb"), "d");
    const QString base = path();
    EXPECT_EQ(resolve(base, QStringLiteral("Temp\\X.ZIP")), base + QStringLiteral("/temp/x.zip"));
    EXPECT_EQ(resolve(base, QStringLiteral("database\\ditta1.MDB")), base + QStringLiteral("/Database/Ditta1.mdb"));
    // Missing parts keep their spelling, below a found folder too.
    EXPECT_EQ(resolve(base, QStringLiteral("TEMP\\Nuova\\F.txt")), base + QStringLiteral("/temp/Nuova/F.txt"));
    // Nothing named export exists, so both parts keep the caller's spelling.
    EXPECT_EQ(resolve(base, QStringLiteral("export\\Xls")), base + QStringLiteral("/export/Xls"));
}

// With both Temp and temp on disk, an exact spelling is chosen before a match of another case.
TEST_F(PathsFolderTest, ExactSpellingWinsOverAnotherCase)
{
    writeFile(QStringLiteral("Temp/a"), "1");
    writeFile(QStringLiteral("temp/b"), "2");
    EXPECT_EQ(resolve(path(), QStringLiteral("temp")), path(QStringLiteral("temp")));
    EXPECT_EQ(resolve(path(), QStringLiteral("Temp")), path(QStringLiteral("Temp")));
}

TEST_F(PathsFolderTest, EnsureFolderReusesAnyCaseElseCreatesFixedSpelling)
{
    // A folder of another case is reused, and no second folder with the asked spelling is made.
    QDir(path()).mkdir(QStringLiteral("TEMP"));
    EXPECT_EQ(ensureFolder(path(), QStringLiteral("temp")), path(QStringLiteral("TEMP")));
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("temp"))));

    // When no match exists, the folder is created with the caller's spelling. A later request in
    // any case returns that same path.
    const QString created = ensureFolder(path(), QStringLiteral("Documenti"));
    EXPECT_EQ(created, path(QStringLiteral("Documenti")));
    EXPECT_TRUE(QFileInfo(created).isDir());
    EXPECT_EQ(ensureFolder(path(), QStringLiteral("documenti")), created);
}

TEST_F(PathsFolderTest, EnsureFolderFailsWhereAFileStands)
{
    // A plain file with the folder's name makes ensureFolder return an empty string rather than
    // throw.
    writeFile(QStringLiteral("export"), "not a folder");
    EXPECT_TRUE(ensureFolder(path(), QStringLiteral("export")).isEmpty());
}

struct BinCase {
    const char* name;
    const char* expected; // file name inside bin
};

void PrintTo(const BinCase& c, std::ostream* os) { *os << c.name; }

// Joins the temp folder fixture with the parameters, so each row writes into its own fixture
// folder.
class BinFileTest : public PathsFolderTest, public ::testing::WithParamInterface<BinCase> {};

TEST_P(BinFileTest, MapsWindowsNamesToTheLinuxFile)
{
    // Only these two files exist. The rows for TorStampaA.dll and Tidewell.exe must find them by
    // case. The other rows name absent files and expect the derived name as it stands.
    writeFile(QStringLiteral("bin/torstampaa.so"), "");
    writeFile(QStringLiteral("bin/TIDEWELL"), "");
    const QString bin = path(QStringLiteral("bin"));
    EXPECT_EQ(binFile(bin, QString::fromUtf8(GetParam().name)),
              bin + QLatin1Char('/') + QString::fromUtf8(GetParam().expected));
}

// A leading "bin\\" in any case is dropped, and ".exe" in any case is removed. ".dll" and ".ocx"
// in any case become ".so", and surrounding blanks are trimmed.
INSTANTIATE_TEST_SUITE_P(Paths, BinFileTest,
                         ::testing::Values(BinCase{"bin\\Schemora.exe", "Schemora"},
                                           BinCase{"Schemora.exe", "Schemora"},
                                           BinCase{"BIN\\Fondaria.EXE", "Fondaria"},
                                           BinCase{"TorVincite.dll", "TorVincite.so"},
                                           BinCase{"txtTorRicerca.ocx", "txtTorRicerca.so"},
                                           BinCase{"TorClienti.DLL", "TorClienti.so"},
                                           BinCase{"  Blat.exe ", "Blat"},
                                           // an existing file of another letter case is found
                                           BinCase{"TorStampaA.dll", "torstampaa.so"},
                                           BinCase{"bin\\Tidewell.exe", "TIDEWELL"}));

// Each of these must throw platform::Error with FileNotFound. They are parent steps, absolute or
// drive paths, a folder other than bin, a subfolder of bin, an empty name, "bin\\" with nothing
// after it, and ".exe", which has no name before its extension.
TEST_F(PathsFolderTest, BinFileRejectsNamesOutsideBin)
{
    const QString bin = path(QStringLiteral("bin"));
    for (const char* bad : {"..\\Licenza.mdb", "bin\\..\\x.exe", "/usr/bin/sh", "c:\\windows\\x.exe",
                            "C:x.exe", "pers\\Brixola_RegDll.exe", "bin\\sub\\x.exe", "bin/../x", "", "bin\\",
                            ".exe"}) {
        // A try/catch block rather than EXPECT_THROW, so the error number is checked too, and
        // ADD_FAILURE names the input that got through.
        try {
            binFile(bin, QString::fromUtf8(bad));
            ADD_FAILURE() << "accepted " << bad;
        } catch (const platform::Error& e) {
            EXPECT_EQ(e.number(), platform::Error::FileNotFound) << bad;
        }
    }
}

TEST(Paths, PrivateTempFolderIsOnlyForThisUser)
{
    // The pid in the name keeps parallel runs apart.
    const QString folder = privateTempFolder(QStringLiteral("paths-test-%1").arg(::getpid()));
    ASSERT_FALSE(folder.isEmpty());
    // The result sits in a folder named with the real user id, directly under the system temp
    // folder.
    EXPECT_TRUE(folder.startsWith(QDir::tempPath() + QStringLiteral("/brixola-%1/").arg(::getuid())));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(folder).constData(), &st), 0);
    // Only permission bits are compared; both the folder and its per-user parent must be 0700.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    ASSERT_EQ(::stat(QFile::encodeName(QFileInfo(folder).absolutePath()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    // A second call reuses it, narrowing a folder someone widened.
    ::chmod(QFile::encodeName(folder).constData(), 0755);
    // Passing the folder's own name reuses it, and the mode widened to 0755 is set back to 0700.
    EXPECT_EQ(privateTempFolder(QFileInfo(folder).fileName()), folder);
    ASSERT_EQ(::stat(QFile::encodeName(folder).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    QDir(folder).removeRecursively();

    // A name that climbs out of the per-user folder gives an empty string.
    EXPECT_TRUE(privateTempFolder(QStringLiteral("../escape")).isEmpty());
}

TEST(Paths, PrivateTempFolderRefusesALinkInItsPlace)
{
    // An empty name returns the per-user folder itself, where the link is then planted.
    const QString root = privateTempFolder({});
    ASSERT_FALSE(root.isEmpty());
    const QString name = QStringLiteral("link-test-%1").arg(::getpid());
    const QString target = QDir::tempPath() + QLatin1Char('/') + name + QStringLiteral("-target");
    QDir().mkpath(target);
    // The link stands where the subfolder would be and points outside; privateTempFolder must
    // return empty instead of using the target.
    ASSERT_TRUE(QFile::link(target, root + QLatin1Char('/') + name));
    EXPECT_TRUE(privateTempFolder(name).isEmpty());
    // Removing the link first leaves the target to be deleted on its own.
    QFile::remove(root + QLatin1Char('/') + name);
    QDir(target).removeRecursively();
}
