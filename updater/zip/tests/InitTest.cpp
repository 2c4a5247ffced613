/*
 * Checks what ccZip::Init leaves behind on a path with nothing readable to list (missing, a
 * folder, plain text, an empty file or a cut-off zip) and on a real archive built with the zip
 * tool. On nothing readable it expects an empty list, the level reset to 6 and a comment set
 * earlier kept. On a real archive it expects every entry in archive order, one-based GetFile
 * lookups and the archive comment given as both Comm and GetZipInfo. Each test writes its files
 * below the fixture's folder through ZipTest helpers before calling Init.
 */
#include "ZipTest.h"

#include "updater/zip/ccZip.h"

#include <QDir>

using updater::ccZip;

namespace {

// ---- paths that are not a listable archive ----------------------------------

struct NotAnArchive {
    // Used only to print the case and name the test, through PrintTo and the name generator below.
    const char* name;
    const char* path;    // inside the test folder
    const char* content; // written as a file unless null; "<folder>" makes a folder
};

// Google Test calls this to print a parameter; printing only the name keeps paths and content out
// of failure messages.
void PrintTo(const NotAnArchive& c, std::ostream* os)
{
    *os << c.name;
}

class InitOfNoArchive : public ZipTest, public ::testing::WithParamInterface<NotAnArchive> {};

// Level 3 and a comment are set before Init, so the checks can tell that Init resets the level to
// 6 but leaves the comment alone.
TEST_P(InitOfNoArchive, ListsNothingAndSetsLevel6)
{
    const NotAnArchive& c = GetParam();
    const QString archive = path(QString::fromUtf8(c.path));
    // Content is compared as bytes only after the null check, so a null content (MissingPath)
    // creates nothing and the path stays absent.
    if (c.content && QByteArray(c.content) == "<folder>")
        QDir().mkpath(archive);
    else if (c.content)
        writeFile(QString::fromUtf8(c.path), c.content);

    ccZip zip;
    zip.setComm(QStringLiteral("kept"));
    zip.setLevel(3);
    zip.Init(archive);

    EXPECT_EQ(zip.Count(), 0);
    EXPECT_TRUE(zip.Col().isEmpty());
    EXPECT_EQ(zip.Name(), archive);
    EXPECT_EQ(zip.Level(), 6);
    // A failed listing never becomes the comment.
    EXPECT_EQ(zip.Comm(), QStringLiteral("kept"));
    // Index 1 is the first valid index on a listed archive, so an empty answer here shows the list
    // is really empty.
    EXPECT_EQ(zip.GetFile(1), QString());
}

INSTANTIATE_TEST_SUITE_P(
    Zip, InitOfNoArchive,
    ::testing::Values(NotAnArchive{"MissingPath", "missing.zip", nullptr},
                      NotAnArchive{"Folder", "folder.zip", "<folder>"},
                      NotAnArchive{"NotAZip", "text.zip", "just some text, no zip at all"},
                      NotAnArchive{"EmptyFile", "empty.zip", ""}),
    [](const ::testing::TestParamInfo<NotAnArchive>& param) { return std::string(param.param.name); });

// Halving the archive drops its central directory, which zip writes at the end, so listing fails;
// GetZipInfo is expected to carry a message rather than stay empty.
TEST_F(ZipTest, InitOfATruncatedArchiveListsNothing)
{
    writeFile(QStringLiteral("src/a.txt"), QByteArray(4000, 'a'));
    zipIn(path(QStringLiteral("src")), path(QStringLiteral("whole.zip")), {QStringLiteral("a.txt")});
    const QByteArray whole = readFile(path(QStringLiteral("whole.zip")));
    const QString truncated = writeFile(QStringLiteral("cut.zip"), whole.left(whole.size() / 2));

    ccZip zip;
    zip.Init(truncated);
    EXPECT_EQ(zip.Count(), 0);
    EXPECT_FALSE(zip.GetZipInfo().isEmpty());
}

// ---- listing ----------------------------------------------------------------

class Listing : public ZipTest {
protected:
    // Three one-byte files, one in a subfolder, are zipped from inside src so entry names are
    // relative to it.
    void SetUp() override
    {
        ZipTest::SetUp();
        writeFile(QStringLiteral("src/uno.txt"), "1");
        writeFile(QStringLiteral("src/sub/due.txt"), "2");
        writeFile(QStringLiteral("src/tre.txt"), "3");
        archive = path(QStringLiteral("list.zip"));
        // The folder "sub" is given as an argument, so zip stores it as its own entry "sub/" and
        // the archive holds four entries in argument order.
        zipIn(path(QStringLiteral("src")), archive, {QStringLiteral("uno.txt"), QStringLiteral("sub"),
                                                     QStringLiteral("sub/due.txt"), QStringLiteral("tre.txt")});
    }
    QString archive;
};

TEST_F(Listing, ColHoldsEveryEntryInArchiveOrder)
{
    ccZip zip;
    zip.Init(archive);
    const QStringList expected{QStringLiteral("uno.txt"), QStringLiteral("sub/"), QStringLiteral("sub/due.txt"),
                               QStringLiteral("tre.txt")};
    EXPECT_EQ(zip.Col(), expected);
    EXPECT_EQ(zip.Count(), 4);
}

// Indices are one-based: -1, 0 and Count()+1 (5 here) answer an empty string, 1 the first entry
// and 4 the last.
TEST_F(Listing, GetFileAnswersOneToCountOnly)
{
    ccZip zip;
    zip.Init(archive);
    const struct {
        int index;
        QString name;
    } cases[] = {{-1, {}}, {0, {}}, {1, QStringLiteral("uno.txt")}, {4, QStringLiteral("tre.txt")}, {5, {}}};
    for (const auto& c : cases)
        EXPECT_EQ(zip.GetFile(c.index), c.name) << "index " << c.index;
}

TEST_F(Listing, InitReadsTheCommentAndGivesItAsInfo)
{
    // zip -z reads the comment from standard input; in the sh -c script $0 is the archive path
    // passed after it, and echo's newline is not expected to reach Comm.
    tool(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("echo 'Aggiornamento 2.1' | zip -qz \"$0\""), archive});
    ccZip zip;
    zip.Init(archive);
    EXPECT_EQ(zip.Comm(), QStringLiteral("Aggiornamento 2.1"));
    EXPECT_EQ(zip.GetZipInfo(), QStringLiteral("Aggiornamento 2.1"));
}

TEST_F(Listing, AnArchiveWithoutCommentLeavesCommAndTheNextInitAlone)
{
    ccZip first;
    first.setComm(QStringLiteral("mio"));
    first.Init(archive);
    EXPECT_EQ(first.Comm(), QStringLiteral("mio"));

    // Nothing of the first listing is left waiting to become another object's comment.
    ccZip second;
    // A fresh object on the same archive must see an empty comment, not the value set on the first
    // object.
    second.Init(archive);
    EXPECT_EQ(second.Comm(), QString());
}

// A second Init replaces the four-entry list with the missing path's empty one and takes the new
// name.
TEST_F(Listing, InitAgainStartsANewList)
{
    ccZip zip;
    zip.Init(archive);
    zip.Init(path(QStringLiteral("missing.zip")));
    EXPECT_EQ(zip.Count(), 0);
    EXPECT_EQ(zip.Name(), path(QStringLiteral("missing.zip")));
}

} // namespace
