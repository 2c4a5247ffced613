// The dated archives: which names are the program's own, and which go when more
// whole archives are kept than numBackup allows.
#include "tools/backup/ComprimiFile.h"
#include "tools/backup/Retention.h"

#include "tests/support/TempDirTest.h"

#include <QDir>
#include <QFile>

#include <unistd.h>

using namespace torbackup;

namespace {

struct NameCase {
    const char* name;
    bool dated;
};

void PrintTo(const NameCase& c, std::ostream* os) { *os << c.name; }

class IsNomeBackupTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(IsNomeBackupTest, DatedArchiveNames)
{
    EXPECT_EQ(IsNomeBackup(QString::fromUtf8(GetParam().name)), GetParam().dated);
}

INSTANTIATE_TEST_SUITE_P(Names, IsNomeBackupTest,
                         ::testing::Values(NameCase{"2024-03-15.zip", true}, NameCase{"2024-03-15.ZIP", false},
                                           NameCase{"2024-03-15 vecchio.zip", false},
                                           NameCase{"2020-01-02-keep-me.zip", false},
                                           NameCase{"1999-12-31 photos.zip", false},
                                           NameCase{"2024-03-15.zip.part", false},
                                           NameCase{"2024-03-15-parziale.zip", false},
                                           NameCase{"/srv/sala/Backup/2024-03-15.zip", true},
                                           NameCase{"C:\\Sala\\Backup\\2024-03-15.zip", true},
                                           NameCase{"2024-3-5.zip", false}, NameCase{"2024_03_15.zip", false},
                                           NameCase{"2024-03-15.rar", false}, NameCase{"backup.zip", false},
                                           NameCase{"2024-03-15", false}, NameCase{"/srv/2024-03-15.zip/x.txt", false}));

class RetentionTest : public TempDirTest {
protected:
    // A zip archive with one entry, as a day's backup holds its company.
    void writeArchives(std::initializer_list<const char*> names) const
    {
        const QString company = writeFile(QStringLiteral("company/Demo.mdb.zip"), "the company's zip");
        for (const char* name : names)
            ASSERT_EQ(ComprimiFile(company, path(QLatin1String(name))), 0) << name;
    }
    // Retention on a day after every archive of the test; the files it could not delete.
    QStringList retain(const QString& numBackup) const
    {
        return applyRetention(path(), numBackup, QDate(2024, 3, 31), QDate(2024, 3, 31)).failed;
    }
    QStringList files() const
    {
        QStringList names = QDir(path()).entryList(QDir::Files);
        names.sort();
        return names;
    }
};

TEST_F(RetentionTest, SixShuffledArchivesKeepTheNewestFive)
{
    // Made in an order unlike the dates, so no listing order can pass by chance.
    writeArchives({"2024-03-13.zip", "2024-03-10.zip", "2024-03-15.zip", "2024-03-11.zip", "2024-03-14.zip",
                   "2024-03-12.zip", "note.zip"});
    writeFile(QStringLiteral("2024-03-01.txt"), "x");
    QDir().mkpath(path(QStringLiteral("2024-03-09.zip"))); // a folder is no archive

    EXPECT_TRUE(retain(QStringLiteral("5")).isEmpty());
    EXPECT_EQ(files(), (QStringList{QStringLiteral("2024-03-01.txt"), QStringLiteral("2024-03-11.zip"),
                                    QStringLiteral("2024-03-12.zip"), QStringLiteral("2024-03-13.zip"),
                                    QStringLiteral("2024-03-14.zip"), QStringLiteral("2024-03-15.zip"),
                                    QStringLiteral("note.zip")}));
}

TEST_F(RetentionTest, ZeroOrNotANumberKeepsThemAll)
{
    writeArchives({"2024-03-10.zip", "2024-03-11.zip", "2024-03-12.zip"});
    retain(QStringLiteral("0"));
    retain(QStringLiteral("tutti"));
    EXPECT_EQ(files().size(), 3);
    retain(QStringLiteral("1.5")); // 3 - 1.5 rounds to 2 (halves to even)
    EXPECT_EQ(files(), QStringList{QStringLiteral("2024-03-12.zip")});
}

TEST_F(RetentionTest, ACountWithTheDecimalCommaIsANumber)
{
    writeArchives({"2024-03-10.zip", "2024-03-11.zip", "2024-03-12.zip", "2024-03-13.zip", "2024-03-14.zip"});
    writeFile(QStringLiteral("2024-03-14.zip.part"), "x");
    retain(QStringLiteral("2,5")); // 5 - 2.5 rounds to 2 (halves to even)
    EXPECT_EQ(files(), (QStringList{QStringLiteral("2024-03-12.zip"), QStringLiteral("2024-03-13.zip"),
                                    QStringLiteral("2024-03-14.zip"), QStringLiteral("2024-03-14.zip.part")}));
}

// A shared folder holds other people's files that begin with a date.
TEST_F(RetentionTest, OnlyTheProgramsOwnArchiveNamesGo)
{
    writeArchives({"2020-01-02-keep-me.zip", "1999-12-31 photos.zip", "2024-03-10.ZIP", "2024-03-11.zip",
                   "2024-03-12.zip"});
    EXPECT_TRUE(retain(QStringLiteral("1")).isEmpty());
    EXPECT_EQ(files(), (QStringList{QStringLiteral("1999-12-31 photos.zip"), QStringLiteral("2020-01-02-keep-me.zip"),
                                    QStringLiteral("2024-03-10.ZIP"), QStringLiteral("2024-03-12.zip")}));
}

// Days that held no company (an archive without entries, or not an archive at
// all) do not push the real backups out.
TEST_F(RetentionTest, AnArchiveGoesOnlyOnceNumBackupNewerWholeOnesAreThere)
{
    writeArchives({"2024-03-10.zip", "2024-03-11.zip"});
    writeFile(QStringLiteral("2024-03-12.zip"), QByteArray("PK\x05\x06", 4) + QByteArray(18, '\0'));
    writeFile(QStringLiteral("2024-03-13.zip"), QByteArray("PK\x05\x06", 4) + QByteArray(18, '\0'));
    writeFile(QStringLiteral("2024-03-14.zip"), "");
    EXPECT_FALSE(isWholeArchive(path(QStringLiteral("2024-03-12.zip"))));
    EXPECT_TRUE(isWholeArchive(path(QStringLiteral("2024-03-11.zip"))));

    EXPECT_TRUE(retain(QStringLiteral("2")).isEmpty());
    EXPECT_EQ(files().size(), 5);

    // A new whole day: the oldest whole one goes, and what was older than the
    // oldest one kept.
    writeArchives({"2024-03-15.zip"});
    EXPECT_TRUE(retain(QStringLiteral("2")).isEmpty());
    EXPECT_EQ(files(), (QStringList{QStringLiteral("2024-03-11.zip"), QStringLiteral("2024-03-12.zip"),
                                    QStringLiteral("2024-03-13.zip"), QStringLiteral("2024-03-14.zip"),
                                    QStringLiteral("2024-03-15.zip")}));
    writeArchives({"2024-03-16.zip"});
    EXPECT_TRUE(retain(QStringLiteral("2")).isEmpty());
    EXPECT_EQ(files(), (QStringList{QStringLiteral("2024-03-15.zip"), QStringLiteral("2024-03-16.zip")}));
}

// A day that missed a company keeps the others in a partial archive: it never
// counts as whole, and goes once its day is whole, numBackup newer whole ones
// are there, or numBackup newer partial ones.
TEST_F(RetentionTest, APartialArchiveNeverCountsAndGoesOnceItsDayIsWholeOrOld)
{
    writeArchives({"2024-03-10.zip", "2024-03-11.zip", "2024-03-12-parziale.zip", "2024-03-13-parziale.zip",
                   "2024-03-14-parziale.zip"});
    EXPECT_TRUE(retain(QStringLiteral("2")).isEmpty());
    EXPECT_EQ(files(), (QStringList{QStringLiteral("2024-03-10.zip"), QStringLiteral("2024-03-11.zip"),
                                    QStringLiteral("2024-03-13-parziale.zip"), QStringLiteral("2024-03-14-parziale.zip")}));

    writeArchives({"2024-03-13.zip"});
    EXPECT_TRUE(retain(QStringLiteral("2")).isEmpty());
    EXPECT_EQ(files(), (QStringList{QStringLiteral("2024-03-11.zip"), QStringLiteral("2024-03-13.zip"),
                                    QStringLiteral("2024-03-14-parziale.zip")}));

    writeArchives({"2024-03-15.zip"});
    EXPECT_TRUE(retain(QStringLiteral("2")).isEmpty());
    EXPECT_EQ(files(), (QStringList{QStringLiteral("2024-03-13.zip"), QStringLiteral("2024-03-14-parziale.zip"),
                                    QStringLiteral("2024-03-15.zip")}));

    // Keeping them all still lets a partial archive go once its day is whole.
    writeArchives({"2024-03-16-parziale.zip", "2024-03-16.zip"});
    EXPECT_TRUE(retain(QStringLiteral("0")).isEmpty());
    EXPECT_EQ(files(), (QStringList{QStringLiteral("2024-03-13.zip"), QStringLiteral("2024-03-14-parziale.zip"),
                                    QStringLiteral("2024-03-15.zip"), QStringLiteral("2024-03-16.zip")}));
}

// A clock set wrong once, a link or anybody's file named like a later day: no
// newer backup, so none of today's goes for them, and they stay as they are.
TEST_F(RetentionTest, NamesDatedAfterTodayCountForNothing)
{
    writeArchives({"2024-03-29.zip", "2024-03-30.zip", "2027-06-01.zip", "2027-06-02-parziale.zip"});
    ASSERT_TRUE(QFile::link(path(QStringLiteral("2024-03-30.zip")), path(QStringLiteral("2027-07-01.zip"))));
    const RetentionOutcome outcome =
        applyRetention(path(), QStringLiteral("1"), QDate(2024, 3, 30), QDate(2024, 3, 30));
    EXPECT_TRUE(outcome.failed.isEmpty());
    EXPECT_EQ(outcome.future, (QStringList{QStringLiteral("2027-06-01.zip"), QStringLiteral("2027-06-02-parziale.zip"),
                                           QStringLiteral("2027-07-01.zip")}));
    EXPECT_EQ(files(), (QStringList{QStringLiteral("2024-03-30.zip"), QStringLiteral("2027-06-01.zip"),
                                    QStringLiteral("2027-06-02-parziale.zip"), QStringLiteral("2027-07-01.zip")}));
}

// In a shared folder: a link to a whole archive, or another user's archive, is
// no backup the program made and counts for nothing.
TEST_F(RetentionTest, OnlyTheProgramsOwnFilesAreWholeArchives)
{
    writeArchives({"2024-03-10.zip", "altrove.zip"});
    ASSERT_TRUE(QFile::link(path(QStringLiteral("altrove.zip")), path(QStringLiteral("2024-03-11.zip"))));
    EXPECT_TRUE(isWholeArchive(path(QStringLiteral("2024-03-10.zip"))));
    EXPECT_FALSE(isWholeArchive(path(QStringLiteral("2024-03-11.zip"))));
    ASSERT_EQ(::chown(QFile::encodeName(path(QStringLiteral("2024-03-10.zip"))).constData(), 65534, 65534), 0);
    EXPECT_FALSE(isWholeArchive(path(QStringLiteral("2024-03-10.zip"))));
}

} // namespace
