// The update list's lines, the paths they may name, file times and the stamp.
#include "tests/support/QtPrinters.h"
#include "updater/stages/FileTime.h"
#include "updater/stages/ListFile.h"
#include "updater/stages/ReleasePath.h"
#include "updater/stages/ReleaseStamp.h"

#include "tests/support/TempDirTest.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace updater::stages;

namespace {

TEST(ListFile, FolderLinesHoldZeroSizeFromTheSecondCharacter)
{
    // A folder line has size 0 as its second field and an empty date.
    EXPECT_TRUE(isFolderLine(QStringLiteral("\\Nuova,0,,|0,0")));
    // A line that starts with a comma is not a folder line, even with a 0 after it.
    EXPECT_FALSE(isFolderLine(QStringLiteral(",0,\\bin\\a.dll,10,30/05/2014,|1,2")));
    EXPECT_FALSE(isFolderLine(QStringLiteral("\\bin\\a.dll,10,30/05/2014,|1,2")));
    // An empty file: size 0 with its time.
    EXPECT_FALSE(isFolderLine(QStringLiteral("\\bin\\vuoto.txt,0,30/05/2014,|30374893,-349466624")));
    EXPECT_TRUE(isFolderLine(QStringLiteral("\\Nuova,0,30/05/2014,|0,0")));
    // The leading backslash and the ",0," that follows the name are dropped, leaving the folder
    // path.
    EXPECT_EQ(folderPart(QStringLiteral("\\Nuova\\Sotto,0,")), QStringLiteral("Nuova\\Sotto"));
}

TEST(ListFile, FieldsOfAFileLine)
{
    const QString line = QStringLiteral("\\bin\\a.dll,1000,30/05/2014,|30374893,-349466624");
    // The key runs up to and including the comma just before '|'.
    EXPECT_EQ(fileLineKey(line), QStringLiteral("\\bin\\a.dll,1000,30/05/2014,"));
    EXPECT_EQ(relativePathOf(line), QStringLiteral("\\bin\\a.dll"));
    EXPECT_EQ(sizeOf(line), 1000);
    ASSERT_TRUE(fileTimeOf(line));
    // Both halves after '|' together give the file time, here Unix second 1401444000.
    EXPECT_EQ(unixSecondsOf(*fileTimeOf(line)), 1401444000);
    // A line with no '|' part has no key.
    EXPECT_EQ(fileLineKey(QStringLiteral("\\bin\\a.dll,1000,30/05/2014")), QString());
    EXPECT_EQ(fileLineKey(QString()), QString());
    // Either half being non-numeric, or a half missing, gives no time.
    EXPECT_FALSE(fileTimeOf(QStringLiteral("\\a,1,d,|x,2")));
    EXPECT_FALSE(fileTimeOf(QStringLiteral("\\a,1,d,|1")));
    // A non-numeric size is refused.
    EXPECT_FALSE(sizeOf(QStringLiteral("\\a,uno,d,|1,2")));
}

struct PathCase {
    const char* path;
    bool accepted;
};

void PrintTo(const PathCase& c, std::ostream* os)
{
    *os << '"' << c.path << '"';
}

class ReleasePathTest : public ::testing::TestWithParam<PathCase> {};

TEST_P(ReleasePathTest, OnlyPlainNamesInsideTheInstallation)
{
    // releaseSegments returns the path's segments when it is acceptable and nothing when it is
    // not.
    EXPECT_EQ(releaseSegments(QString::fromUtf8(GetParam().path)).has_value(), GetParam().accepted);
}

INSTANTIATE_TEST_SUITE_P(Paths, ReleasePathTest,
                         ::testing::Values(PathCase{"\\bin\\a.dll", true}, PathCase{"bin/a.dll", true},
                                           PathCase{"\\a.b..c", true}, PathCase{"\\..\\evil", false},
                                           PathCase{"\\bin\\..\\..\\evil", false}, PathCase{"\\C:\\x", false},
                                           PathCase{"C:\\x", false}, PathCase{"\\\\server\\share\\x", false},
                                           PathCase{"/etc/passwd", true}, PathCase{"\\bin\\", false},
                                           PathCase{"\\.\\x", false}, PathCase{"", false},
                                           PathCase{"\\a.dll:stream", false}));

TEST(ReleasePath, AbsoluteLookingPathsStayBelowTheFolder)
{
    // A leading slash is dropped, so "/etc/passwd" becomes two segments below the installation
    // folder.
    EXPECT_EQ(*releaseSegments(QStringLiteral("/etc/passwd")), (QStringList{QStringLiteral("etc"), QStringLiteral("passwd")}));
}

TEST(FileTime, HalvesOfTheWindowsFileTime)
{
    // 30374893 is the high half, shifted up 32 bits. -349466624, taken as quint32, is 3945500672,
    // the low half. Together they give 1401444000.
    EXPECT_EQ(unixSecondsOf(quint64(quint32(30374893)) << 32 | quint32(-349466624)), 1401444000);
    // 116444736000000000 hundred-nanosecond units is the span from 1601 to 1970, so the result is
    // Unix second 0.
    EXPECT_EQ(unixSecondsOf(116444736000000000ULL), 0);
}

class StampTest : public TempDirTest {};

TEST_F(StampTest, TheNumberAndTheListsHashOnOneLine)
{
    const QByteArray hash(64, 'a');
    // Gives the release number only when a stamp was read and its hash is the expected one.
    const auto release = [&](const char* name, const QByteArray& text) {
        const std::optional<ReleaseStamp> stamp = readReleaseStamp(writeFile(QString::fromLatin1(name), text));
        return stamp && stamp->listSha256 == hash ? std::optional<quint64>(stamp->release) : std::nullopt;
    };
    // The stamp is "<number> <64 lowercase hex>", optionally ending in \n or \r\n.
    EXPECT_EQ(release("a", "42 " + hash + "\n"), 42u);
    EXPECT_EQ(release("b", "7 " + hash), 7u);
    EXPECT_EQ(release("c", "43 " + hash + "\r\n"), 43u);
    // Refused: a negative number, no hash, an extra line, 63 hex digits, uppercase hex and a
    // double space.
    EXPECT_FALSE(release("d", "-1 " + hash + "\n"));
    EXPECT_FALSE(release("e", "42\n"));
    EXPECT_FALSE(release("f", ""));
    EXPECT_FALSE(release("g", "1 " + hash + "\n2\n"));
    EXPECT_FALSE(release("h", "42 " + hash.left(63) + "\n"));
    EXPECT_FALSE(release("i", "42 " + hash.toUpper() + "\n"));
    EXPECT_FALSE(release("j", "42  " + hash + "\n"));
    // The archives' lines are not the stamp's: it stays the one line.
    EXPECT_FALSE(release("k", "42 " + hash + "\n" + hash + " bin/a.dll.zip\n"));
    EXPECT_FALSE(readReleaseStamp(path(QStringLiteral("missing"))));
    // Without a stored number, or with an equal one, there is no rollback. Only 4 against a stored
    // 5 is one.
    EXPECT_FALSE(isRollback(5, std::nullopt));
    EXPECT_FALSE(isRollback(5, 5u));
    EXPECT_TRUE(isRollback(4, 5u));
}

TEST_F(StampTest, EachArchiveOfTheReleaseOnALineOfItsOwn)
{
    const QByteArray list(64, 'a');
    const QByteArray one(64, 'c');
    const QByteArray two(64, '2');
    const ReleaseStamp stamp{9, list};
    const auto archives = [&](const char* name, const QByteArray& text) {
        return readArchiveHashes(writeFile(QString::fromLatin1(name), text), stamp);
    };
    const QMap<QString, QByteArray> both{{QStringLiteral("bin/a.dll.zip"), one},
                                         {QStringLiteral("Nuova/d d.txt.zip"), two}};
    // After the stamp's line, each line is "<64 lowercase hex> <archive key>", with \n or \r\n
    // line ends.
    EXPECT_EQ(archives("a", "9 " + list + "\n" + one + " bin/a.dll.zip\n" + two + " Nuova/d d.txt.zip\n"), both);
    EXPECT_EQ(archives("b", "9 " + list + "\r\n" + one + " bin/a.dll.zip\r\n" + two + " Nuova/d d.txt.zip"), both);
    // The stamp's line alone names no archive.
    EXPECT_EQ(archives("c", "9 " + list + "\n"), (QMap<QString, QByteArray>{}));
    // The first line is the stamp's, number and list.
    EXPECT_FALSE(archives("j", "8 " + list + "\n" + one + " bin/a.dll.zip\n"));
    EXPECT_FALSE(archives("k", "9 " + QByteArray(64, 'b') + "\n" + one + " bin/a.dll.zip\n"));
    EXPECT_FALSE(archives("l", ""));
    EXPECT_FALSE(readArchiveHashes(path(QStringLiteral("missing")), stamp));
    // The same key twice, a missing or empty name, a blank line, uppercase hex or the stamp line
    // not coming first all refuse the whole file.
    EXPECT_FALSE(archives("d", "9 " + list + "\n" + one + " bin/a.dll.zip\n" + two + " bin/a.dll.zip\n"));
    EXPECT_FALSE(archives("e", "9 " + list + "\n" + one + "\n"));
    EXPECT_FALSE(archives("f", "9 " + list + "\n" + one + " \n"));
    EXPECT_FALSE(archives("g", "9 " + list + "\n\n" + one + " bin/a.dll.zip\n"));
    EXPECT_FALSE(archives("h", "9 " + list + "\n" + one.toUpper() + " bin/a.dll.zip\n"));
    EXPECT_FALSE(archives("i", one + " bin/a.dll.zip\n9 " + list + "\n"));
    // The segments are joined with '/' and ".zip" is appended; spaces are kept.
    EXPECT_EQ(archiveKey({QStringLiteral("bin"), QStringLiteral("a b.dll")}), QStringLiteral("bin/a b.dll.zip"));
    EXPECT_EQ(archiveKey({QStringLiteral("Leggimi.txt")}), QStringLiteral("Leggimi.txt.zip"));
}

TEST_F(StampTest, TheListMustBeTheOneItsStampNames)
{
    const QString list = writeFile(QStringLiteral("live.tor"), "elenco\r\n");
    // The hash is the lowercase hex SHA-256 of the list's exact bytes, line ends included.
    const QByteArray hash = QCryptographicHash::hash("elenco\r\n", QCryptographicHash::Sha256).toHex();
    EXPECT_TRUE(stampNamesList({3, hash}, list));
    EXPECT_FALSE(stampNamesList({3, QByteArray(64, '0')}, list));
    // One extra CRLF changes the hash, so a list with it is refused.
    EXPECT_FALSE(stampNamesList({3, hash}, writeFile(QStringLiteral("altro.tor"), "elenco\r\n\r\n")));
    EXPECT_FALSE(stampNamesList({3, hash}, path(QStringLiteral("missing"))));
}

TEST_F(StampTest, FileTimeSetsAccessAndModification)
{
    const QString file = writeFile(QStringLiteral("x.zip"), "x");
    QString error;
    // The time is read from just the part after '|', so a minimal line is enough here.
    ASSERT_TRUE(setFileTime(file, *fileTimeOf(QStringLiteral("a,|30374893,-349466624")), error));
    const QFileInfo info(file);
    // The modification time and the access time both become 1401444000.
    EXPECT_EQ(info.lastModified().toSecsSinceEpoch(), 1401444000);
    EXPECT_EQ(info.lastRead().toSecsSinceEpoch(), 1401444000);
    EXPECT_FALSE(setFileTime(path(QStringLiteral("missing")), 0, error));
    // On failure, setFileTime puts a reason into error.
    EXPECT_FALSE(error.isEmpty());
}

} // namespace
