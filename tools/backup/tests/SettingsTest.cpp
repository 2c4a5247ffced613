// backup.ini: the file a first start writes, byte for byte, and how a file
// edited by hand is read (items, quotes, keys in any case, defaults).
#include "tools/backup/BackupSettings.h"

#include "tests/support/SmallFilesystem.h"
#include "tests/support/TempDirTest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

using namespace torbackup;

namespace {

// Lays out an installation folder "sala" under the test's folder, with "bin" beneath it. LeggiIni
// is handed the bin folder, and installation() carries the trailing slash that pathKestra gets
// when it is read.
class BackupSettingsTest : public TempDirTest {
protected:
    QString bin() const { return path(QStringLiteral("sala/bin")); }
    QString installation() const { return path(QStringLiteral("sala")) + u'/'; }
    void SetUp() override
    {
        // bin must exist before any test runs, because LeggiIni writes backup.ini inside it on a
        // first start.
        TempDirTest::SetUp();
        QDir().mkpath(bin());
    }
    // Reads raw bytes, so line endings and item order are compared exactly. It uses EXPECT rather
    // than ASSERT because gtest's fatal assertions compile only in functions returning void. A
    // failed open leaves readAll empty, so the caller's comparison then fails.
    QByteArray iniBytes() const
    {
        QFile f(bin() + QStringLiteral("/backup.ini"));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }
};

// With no backup.ini present, LeggiIni writes the defaults and reads them back. With the
// installation at <tmp>/sala/, pathKestra is <tmp>/sala/, the folder above bin. pathBackup is
// <tmp>/sala/Backup/, and that folder is also created.
TEST_F(BackupSettingsTest, AFirstStartWritesEightCrLfLines)
{
    const ReadResult read = LeggiIni(bin());
    EXPECT_TRUE(read.error.isEmpty()) << read.error.toStdString();
    // Eight CRLF lines in this fixed order. serviceUser and pathSQL are written empty, yet pathSQL
    // reads back as the backup folder.
    const QByteArray expected = QStringLiteral("[Config]\r\npathKestra=%1\r\nserviceUser=\r\noraInizio=20\r\nnumBackup=5\r\n"
                                               "log=1\r\npathBackup=%1Backup/\r\npathSQL=\r\n")
                                    .arg(installation())
                                    .toUtf8();
    EXPECT_EQ(iniBytes(), expected);

    const BackupSettings& s = read.settings;
    EXPECT_EQ(s.pathKestra, installation());
    EXPECT_EQ(s.oraInizio, QStringLiteral("20"));
    EXPECT_EQ(s.numBackup, QStringLiteral("5"));
    EXPECT_EQ(s.log, QStringLiteral("1"));
    EXPECT_EQ(s.pathBackup, installation() + QStringLiteral("Backup/"));
    EXPECT_EQ(s.pathSQL, s.pathBackup);
    EXPECT_TRUE(QFileInfo(installation() + QStringLiteral("Backup")).isDir());
}

// A folder not named bin is itself taken as pathKestra, with no separator added, and "Backup/" is
// appended directly. For example, <tmp>/prog gives <tmp>/progBackup/, and that folder is created.
TEST_F(BackupSettingsTest, AProgramOutsideBinGluesBackupToTheFolder)
{
    const QString other = path(QStringLiteral("prog"));
    QDir().mkpath(other);
    const ReadResult read = LeggiIni(other);
    EXPECT_EQ(read.settings.pathKestra, other);
    EXPECT_EQ(read.settings.pathBackup, other + QStringLiteral("Backup/"));
    EXPECT_TRUE(QFileInfo(other + QStringLiteral("Backup")).isDir());
}

// A folder occupying backup.ini's name makes the first write fail. The error is reported, yet
// pathKestra is still filled in.
TEST_F(BackupSettingsTest, AFileThatCannotBeMadeIsAnError)
{
    QDir().mkpath(bin() + QStringLiteral("/backup.ini")); // a folder in its place
    const ReadResult read = LeggiIni(bin());
    EXPECT_FALSE(read.error.isEmpty());
    EXPECT_EQ(read.settings.pathKestra, installation()); // still usable for a log line
}

// A 256 KiB filesystem is filled before the first start, so writing backup.ini runs out of space.
// The error must carry the system text for ENOSPC, and bin must hold no file, hidden ones
// included, so nothing half-written is left behind.
TEST(BackupSettingsOnSmallDisk, AFirstStartOnAFullDiskSaysWhyAndLeavesNoFile)
{
    SmallFilesystem fs(256 * 1024);
    ASSERT_TRUE(fs.isMounted());
    const QString bin = fs.path(QStringLiteral("sala/bin"));
    ASSERT_TRUE(QDir().mkpath(bin));
    fs.fill(0);
    const ReadResult read = LeggiIni(bin);
    EXPECT_TRUE(read.error.contains(QString::fromLocal8Bit(std::strerror(ENOSPC)))) << read.error.toStdString();
    EXPECT_EQ(QDir(bin).entryList(QDir::Files | QDir::Hidden), QStringList());
}

// A plain file named Backup in the backup folder's place stops that folder from being created, and
// the error names it.
TEST_F(BackupSettingsTest, ABackupFolderThatCannotBeMadeIsAnError)
{
    writeFile(QStringLiteral("sala/Backup"), "a file in its place");
    const ReadResult read = LeggiIni(bin());
    EXPECT_TRUE(read.error.contains(QStringLiteral("Backup"))) << read.error.toStdString();
}

// One hand-written backup.ini, the BackupSettings member to check (by name) and the text it must
// read as; label names the generated test.
struct ReadCase {
    const char* label;
    const char* text; // "%K" stands for the test's installation folder
    const char* field;
    const char* expected;
};

void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.label; }

class BackupSettingsReadTest : public BackupSettingsTest, public ::testing::WithParamInterface<ReadCase> {};

// Maps member names to the values read, so one test can check any field; an unknown field name
// yields an empty string from QHash::value.
TEST_P(BackupSettingsReadTest, ReadsAsTheProgramAlwaysDid)
{
    QString text = QString::fromUtf8(GetParam().text);
    text.replace(QStringLiteral("%K"), installation());
    writeFile(QStringLiteral("sala/bin/backup.ini"), text.toUtf8());
    const BackupSettings s = LeggiIni(bin()).settings;
    const QHash<QString, QString> fields = {{QStringLiteral("pathKestra"), s.pathKestra},
                                            {QStringLiteral("oraInizio"), s.oraInizio},
                                            {QStringLiteral("numBackup"), s.numBackup},
                                            {QStringLiteral("log"), s.log},
                                            {QStringLiteral("pathBackup"), s.pathBackup},
                                            {QStringLiteral("pathSQL"), s.pathSQL},
                                            {QStringLiteral("serviceUser"), s.serviceUser}};
    QString expected = QString::fromUtf8(GetParam().expected);
    expected.replace(QStringLiteral("%K"), installation());
    EXPECT_EQ(fields.value(QLatin1String(GetParam().field)), expected);
}

// A missing or non-numeric numBackup reads as 10, and a non-numeric hour reads as 20. An unquoted
// comma ends a value, while quoting the whole line keeps the comma. log reads 0 for "0", empty or
// other text, and 1 when the line is absent. Keys match in any case, and the later line wins. An
// empty pathBackup becomes pathKestra as read so far plus "Backup/". The key text is removed
// wherever it appears in the line.
INSTANTIATE_TEST_SUITE_P(
    Items, BackupSettingsReadTest,
    ::testing::Values(
        ReadCase{"NoNumBackupKeepsTen", "[Config]\r\npathKestra=%K\r\n", "numBackup", "10"},
        ReadCase{"NotNumericNumBackup", "numBackup=tanti\r\n", "numBackup", "10"},
        ReadCase{"NotNumericHour", "oraInizio=sera\r\n", "oraInizio", "20"},
        ReadCase{"HourAsWritten", "oraInizio=7\r\n", "oraInizio", "7"},
        ReadCase{"QuotedHourWithADecimalComma", "\"oraInizio=21,5\"\r\n", "oraInizio", "21,5"},
        ReadCase{"QuotedCountWithADecimalComma", "\"numBackup=2,5\"\r\n", "numBackup", "2,5"},
        ReadCase{"UnquotedCommaCutsTheHour", "oraInizio=20,5\r\n", "oraInizio", "20"},
        ReadCase{"LogZeroAnyCase", "LOG=0\r\n", "log", "0"},
        ReadCase{"LogEmptyIsOff", "log=\r\n", "log", "0"},
        ReadCase{"LogOtherIsOff", "log=si\r\n", "log", "0"},
        ReadCase{"NoLogLineLogs", "numBackup=3\r\n", "log", "1"},
        ReadCase{"CommaCutsAPath", "pathBackup=/srv/a,b\r\n", "pathBackup", "/srv/a"},
        ReadCase{"QuotesKeepTheComma", "\"pathBackup=/srv/a,b\"\r\n", "pathBackup", "/srv/a,b"},
        ReadCase{"LeadingBlanksSkipped", "   numBackup=3\r\n", "numBackup", "3"},
        ReadCase{"KeyInAnyCase", "PATHKESTRA=/srv/k/\r\n", "pathKestra", "/srv/k/"},
        ReadCase{"LaterItemWins", "numBackup=3\r\nnumBackup=4\r\n", "numBackup", "4"},
        ReadCase{"EmptyPathBackupAfterKestra", "pathKestra=%K\r\npathBackup=\r\n", "pathBackup", "%KBackup/"},
        ReadCase{"EmptyPathBackupBeforeKestra", "pathBackup=\r\npathKestra=%K\r\n", "pathBackup", "Backup/"},
        ReadCase{"MissingPathSqlIsTheBackupFolder", "pathKestra=%K\r\npathSQL=\r\n", "pathSQL", "%KBackup/"},
        ReadCase{"LfOnlyLines", "numBackup=2\nlog=0\n", "log", "0"},
        ReadCase{"ServiceUserKept", "serviceUser=mario\r\n", "serviceUser", "mario"},
        ReadCase{"EveryKeyTextRemoved", "pathSQL=/a/pathsql=b/\r\n", "pathSQL", "/a/b/"}),
    [](const ::testing::TestParamInfo<ReadCase>& p) { return std::string(p.param.label); });

// One text for both isNumeric and wholeNumber, with the rounded value expected and 0 for
// non-numbers.
struct NumberCase {
    const char* text;
    bool numeric;
    long long whole;
};

void PrintTo(const NumberCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class BackupNumberTest : public ::testing::TestWithParam<NumberCase> {};

// A comma or a dot is the decimal mark, and surrounding blanks are ignored. Thousands marks, a
// second comma or trailing words make the text non-numeric. Halves round to even: "20,5" gives 20,
// "21,5" gives 22 and "2,5" gives 2.
TEST_P(BackupNumberTest, ReadWithTheDecimalCommaWholeNumbersHalvesToEven)
{
    EXPECT_EQ(isNumeric(QString::fromUtf8(GetParam().text)), GetParam().numeric);
    EXPECT_EQ(wholeNumber(QString::fromUtf8(GetParam().text)), GetParam().whole);
}

INSTANTIATE_TEST_SUITE_P(
    Numbers, BackupNumberTest,
    ::testing::Values(NumberCase{"20", true, 20}, NumberCase{"20,5", true, 20}, NumberCase{"21,5", true, 22},
                      NumberCase{" 20.5 ", true, 20}, NumberCase{"21.5", true, 22}, NumberCase{"2,5", true, 2},
                      NumberCase{"-3", true, -3}, NumberCase{"abc", false, 0}, NumberCase{"", false, 0},
                      NumberCase{"1.000,5", false, 0}, NumberCase{"1,2,3", false, 0}, NumberCase{"20 ore", false, 0}),
    [](const ::testing::TestParamInfo<NumberCase>& p) { return "Case" + std::to_string(p.index); });

// ScriviIni writes a numeric hour and count as given, decimal comma included. The third and fourth
// values are the hour and the count, as the written lines show.
TEST(BackupNumbers, ScriviIniKeepsAnHourWithTheDecimalComma)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("backup.ini"));
    ASSERT_TRUE(ScriviIni(file, {QStringLiteral("/k/"), {}, QStringLiteral("20,5"), QStringLiteral("2,5"),
                                 QStringLiteral("1"), QStringLiteral("/k/Backup/"), {}}));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();
    EXPECT_TRUE(text.contains("\r\noraInizio=20,5\r\nnumBackup=2,5\r\n")) << text.toStdString();
}

// A non-numeric hour and count are written as the first-start defaults 20 and 5, not as the 10
// that a missing count reads as.
TEST(BackupNumbers, ScriviIniWritesDefaultsForNonNumbers)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("backup.ini"));
    ASSERT_TRUE(ScriviIni(file, {QStringLiteral("/k/"), {}, QStringLiteral("x"), QStringLiteral("y"),
                                 QStringLiteral("1"), QStringLiteral("/k/Backup/"), {}}));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();
    EXPECT_TRUE(text.contains("\r\noraInizio=20\r\nnumBackup=5\r\n")) << text.toStdString();
}

} // namespace
