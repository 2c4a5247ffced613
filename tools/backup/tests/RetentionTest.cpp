// The dated archives: which names count, and which go when more are kept than
// numBackup allows.
#include "tools/backup/Retention.h"

#include "tests/support/TempDirTest.h"

#include <QDir>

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
                         ::testing::Values(NameCase{"2024-03-15.zip", true}, NameCase{"2024-03-15.ZIP", true},
                                           NameCase{"2024-03-15 vecchio.zip", true},
                                           NameCase{"/srv/sala/Backup/2024-03-15.zip", true},
                                           NameCase{"C:\\Sala\\Backup\\2024-03-15.zip", true},
                                           NameCase{"2024-3-5.zip", false}, NameCase{"2024_03_15.zip", false},
                                           NameCase{"2024-03-15.rar", false}, NameCase{"backup.zip", false},
                                           NameCase{"2024-03-15", false}, NameCase{"/srv/2024-03-15.zip/x.txt", false}));

class RetentionTest : public TempDirTest {
protected:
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
    for (const char* name : {"2024-03-13.zip", "2024-03-10.zip", "2024-03-15.zip", "2024-03-11.zip",
                             "2024-03-14.zip", "2024-03-12.zip", "note.zip", "2024-03-01.txt"})
        writeFile(QLatin1String(name), "x");
    QDir().mkpath(path(QStringLiteral("2024-03-09.zip"))); // a folder is no archive

    EXPECT_TRUE(applyRetention(path(), QStringLiteral("5")).isEmpty());
    EXPECT_EQ(files(), (QStringList{QStringLiteral("2024-03-01.txt"), QStringLiteral("2024-03-11.zip"),
                                    QStringLiteral("2024-03-12.zip"), QStringLiteral("2024-03-13.zip"),
                                    QStringLiteral("2024-03-14.zip"), QStringLiteral("2024-03-15.zip"),
                                    QStringLiteral("note.zip")}));
}

TEST_F(RetentionTest, ZeroOrNotANumberKeepsThemAll)
{
    for (const char* name : {"2024-03-10.zip", "2024-03-11.zip", "2024-03-12.zip"})
        writeFile(QLatin1String(name), "x");
    applyRetention(path(), QStringLiteral("0"));
    applyRetention(path(), QStringLiteral("tutti"));
    EXPECT_EQ(files().size(), 3);
    applyRetention(path(), QStringLiteral("1.5")); // 3 - 1.5 rounds to 2 (halves to even)
    EXPECT_EQ(files(), QStringList{QStringLiteral("2024-03-12.zip")});
}

TEST_F(RetentionTest, ACountWithTheDecimalCommaIsANumber)
{
    for (const char* name : {"2024-03-10.zip", "2024-03-11.zip", "2024-03-12.zip", "2024-03-13.zip",
                             "2024-03-14.zip", "2024-03-14.zip.part"})
        writeFile(QLatin1String(name), "x");
    applyRetention(path(), QStringLiteral("2,5")); // 5 - 2.5 rounds to 2 (halves to even)
    EXPECT_EQ(files(), (QStringList{QStringLiteral("2024-03-12.zip"), QStringLiteral("2024-03-13.zip"),
                                    QStringLiteral("2024-03-14.zip"), QStringLiteral("2024-03-14.zip.part")}));
}

} // namespace
