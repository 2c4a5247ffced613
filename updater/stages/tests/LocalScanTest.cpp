// The local scan and the comparison on real files: which list lines are fetched.
#include "tests/support/QtPrinters.h"
#include "updater/stages/Comparison.h"
#include "updater/stages/LocalScan.h"
#include "updater/stages/tests/TestRelease.h"

#include "tests/support/TempDirTest.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

using namespace updater::stages;
using stagestest::kReleaseTime;
using stagestest::listLine;

namespace {

// One day in seconds. The OtherDay row adds it to move the local file onto the next UTC day while
// its size stays the same.
constexpr qint64 kDay = 86400;

// Sets both the access and the modification time of a file to `when` seconds since 1970, so the
// scan reads a known day. A failing call fails the test and names the file.
void setTime(const QString& file, qint64 when)
{
    const utimbuf times{time_t(when), time_t(when)};
    ASSERT_EQ(::utime(QFile::encodeName(file).constData(), &times), 0) << file.toStdString();
}

// One row of the comparison table: a file written below the installation with its size and time,
// the list line built for it, the day format the line is written in, the format handed to the
// scan, and whether the comparison must return the line for download.
struct ScanCase {
    const char* name;
    const char* localPath;  // below the installation, "/" separated
    qint64 localSize;
    qint64 localTime;
    const char* linePath;   // as the list writes it
    qint64 lineSize;
    qint64 lineTime;
    const char* lineFormat; // how the list writes the day
    const char* scanFormat; // FormatoData
    bool fetched;
};

// Lets gtest show a row by its name alone in failure messages.
void PrintTo(const ScanCase& c, std::ostream* os)
{
    *os << c.name;
}

class ScanComparisonTest : public TempDirTest, public ::testing::WithParamInterface<ScanCase> {};

TEST_P(ScanComparisonTest, Fetched)
{
    // The file is filled with localSize 'x' bytes, so its size on disk is exactly localSize, and
    // then its time is set. The list line is built separately, so a row can make the two disagree
    // on path, size, day or format.
    const ScanCase& c = GetParam();
    const QString folder = path(QStringLiteral("inst")) + u'/';
    const QString file = writeFile(QStringLiteral("inst/") + QString::fromUtf8(c.localPath), QByteArray(int(c.localSize), 'x'));
    setTime(file, c.localTime);
    const QString line = listLine(QString::fromUtf8(c.linePath), c.lineSize, c.lineTime, QString::fromUtf8(c.lineFormat));

    // The scan of the whole installation is compared with a one-line list. On failure the message
    // shows the line and the lines of a fresh scan, so one can see whether the file was listed at
    // all.
    QStringList local = FindFilesAPI(folder, QString::fromUtf8(c.scanFormat)).lines;
    EXPECT_EQ(VerificaAggiornamentiLista({line}, local).size(), c.fetched ? 1 : 0)
        << line.toStdString() << "\n" << FindFilesAPI(folder, QString::fromUtf8(c.scanFormat)).lines.join(u'\n').toStdString();
}

const char* const kDmy = "dd/MM/yyyy";
const char* const kIso = "yyyy-MM-dd";

// In SameUtcDayOtherHour the file is at 23:59 UTC (10:00 plus 13h59) and the line at 00:00 UTC
// (10:00 minus 10h) of the same day, so equal size and UTC day mean no download. OtherCase expects
// paths matched regardless of case. ListWrittenOtherwise expects the day compared as written. Rows
// with the file under Documenti, BACKUP, export at any depth, rid, ditte, temp or Morla/Morla
// expect a download because the scan leaves that file out.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScanComparisonTest,
    ::testing::Values(
        ScanCase{"SameSizeAndDay", "bin/a.dll", 1000, kReleaseTime, "\\bin\\a.dll", 1000, kReleaseTime, kDmy, kDmy, false},
        ScanCase{"OtherSize", "bin/a.dll", 999, kReleaseTime, "\\bin\\a.dll", 1000, kReleaseTime, kDmy, kDmy, true},
        ScanCase{"OtherDay", "bin/a.dll", 1000, kReleaseTime + kDay, "\\bin\\a.dll", 1000, kReleaseTime, kDmy, kDmy, true},
        ScanCase{"SameUtcDayOtherHour", "bin/a.dll", 10, kReleaseTime + 13 * 3600 + 59 * 60, "\\bin\\a.dll", 10,
                 kReleaseTime - 10 * 3600, kDmy, kDmy, false},
        ScanCase{"Missing", "bin/b.dll", 10, kReleaseTime, "\\bin\\a.dll", 10, kReleaseTime, kDmy, kDmy, true},
        ScanCase{"OtherCase", "bin/a.dll", 10, kReleaseTime, "\\BIN\\A.DLL", 10, kReleaseTime, kDmy, kDmy, false},
        ScanCase{"IsoDayBothSides", "bin/a.dll", 10, kReleaseTime, "\\bin\\a.dll", 10, kReleaseTime, kIso, kIso, false},
        ScanCase{"ListWrittenOtherwise", "bin/a.dll", 10, kReleaseTime, "\\bin\\a.dll", 10, kReleaseTime, kDmy, kIso, true},
        ScanCase{"NameWithoutDot", "bin/LEGGIMI", 10, kReleaseTime, "\\bin\\LEGGIMI", 10, kReleaseTime, kDmy, kDmy, false},
        ScanCase{"HiddenName", "bin/.impostazioni", 10, kReleaseTime, "\\bin\\.impostazioni", 10, kReleaseTime, kDmy,
                 kDmy, false},
        ScanCase{"TopLevelFile", "Leggimi.txt", 10, kReleaseTime, "\\Leggimi.txt", 10, kReleaseTime, kDmy, kDmy, false},
        ScanCase{"DocumentiSkipped", "Documenti/a.txt", 10, kReleaseTime, "\\Documenti\\a.txt", 10, kReleaseTime, kDmy,
                 kDmy, true},
        ScanCase{"BackupAnyCase", "BACKUP/a.txt", 10, kReleaseTime, "\\BACKUP\\a.txt", 10, kReleaseTime, kDmy, kDmy, true},
        ScanCase{"ExportAtDepth", "bin/export/a.txt", 10, kReleaseTime, "\\bin\\export\\a.txt", 10, kReleaseTime, kDmy,
                 kDmy, true},
        ScanCase{"RidSkipped", "x/rid/a.txt", 10, kReleaseTime, "\\x\\rid\\a.txt", 10, kReleaseTime, kDmy, kDmy, true},
        ScanCase{"DitteSkipped", "Quenar/ditte/a.txt", 10, kReleaseTime, "\\Quenar\\ditte\\a.txt", 10, kReleaseTime,
                 kDmy, kDmy, true},
        ScanCase{"TempSkipped", "temp/a.txt", 10, kReleaseTime, "\\temp\\a.txt", 10, kReleaseTime, kDmy, kDmy, true},
        ScanCase{"MorlaSubPath", "Morla/Morla/2015/a.txt", 10, kReleaseTime, "\\Morla\\Morla\\2015\\a.txt", 10,
                 kReleaseTime, kDmy, kDmy, true},
        ScanCase{"MorlaElsewhere", "Morla/2015/a.txt", 10, kReleaseTime, "\\Morla\\2015\\a.txt", 10, kReleaseTime, kDmy,
                 kDmy, false},
        ScanCase{"FolderNamedLikeSkippedFile", "bin/Temp.txt", 10, kReleaseTime, "\\bin\\Temp.txt", 10, kReleaseTime,
                 kDmy, kDmy, false}),
    [](const ::testing::TestParamInfo<ScanCase>& row) { return std::string(row.param.name); });

// Fixture whose installation folder is inst/ inside the temporary folder, with the trailing slash
// the scan is given.
class LocalScanTest : public TempDirTest {
protected:
    QString folder() const { return path(QStringLiteral("inst")) + u'/'; }
};

TEST_F(LocalScanTest, LinesInTheBackslashFormWithFoldersAtSizeZero)
{
    // The file is written before bin's time is set, because creating a.dll inside bin changes
    // bin's modification time. The folder line then carries the release day 30/05/2014.
    setTime(writeFile(QStringLiteral("inst/bin/a.dll"), "12345"), kReleaseTime);
    setTime(path(QStringLiteral("inst/bin")), kReleaseTime);
    const QString prefix = backslashForm(folder());
    EXPECT_TRUE(prefix.startsWith(u'\\') && prefix.endsWith(QLatin1String("\\inst\\")));
    // A folder gets a line of its own with size 0 and its day, ahead of the file below it. Each
    // line ends with a comma after the day.
    EXPECT_EQ(FindFilesAPI(folder(), QStringLiteral("dd/MM/yyyy")).lines,
              (QStringList{prefix + QStringLiteral("bin,0,30/05/2014,"), prefix + QStringLiteral("bin\\a.dll,5,30/05/2014,")}));
}

TEST_F(LocalScanTest, SizesAreTheSignedLow32Bits)
{
    // 5<<30 is 5368709120, whose low 32 bits are 1073741824. 3<<30 is 3221225472, whose low 32
    // bits read as signed give -1073741824. resize extends the empty file without writing its
    // contents.
    for (const auto& [name, size] : {std::pair{"big", 5LL << 30}, std::pair{"negative", 3LL << 30}}) {
        QFile sparse(path(QStringLiteral("inst/") + QLatin1String(name)));
        // mkpath is needed because nothing has been written under inst/ yet.
        ASSERT_TRUE(QDir().mkpath(folder()) && sparse.open(QIODevice::WriteOnly) && sparse.resize(size));
    }
    const QStringList lines = FindFilesAPI(folder(), QStringLiteral("dd/MM/yyyy")).lines;
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines.at(0).contains(QLatin1String("\\big,1073741824,")));
    EXPECT_TRUE(lines.at(1).contains(QLatin1String("\\negative,-1073741824,")));
}

TEST_F(LocalScanTest, AnInstallationBelowAnExportFolderIsScannedWhole)
{
    // Here the installation itself lies below a folder named Export. Its file must still be
    // scanned, so the matching line leaves nothing to fetch.
    const QString inside = path(QStringLiteral("Export/inst")) + u'/';
    setTime(writeFile(QStringLiteral("Export/inst/bin/a.dll"), "x"), kReleaseTime);
    QStringList local = FindFilesAPI(inside, QStringLiteral("dd/MM/yyyy")).lines;
    EXPECT_TRUE(VerificaAggiornamentiLista({listLine(QStringLiteral("\\bin\\a.dll"), 1, kReleaseTime)}, local).isEmpty());
}

TEST_F(LocalScanTest, ALinkToAFolderIsListedButNotEntered)
{
    writeFile(QStringLiteral("outside/secret.txt"), "x");
    writeFile(QStringLiteral("inst/bin/a.dll"), "x");
    // bin/link points at a folder outside the installation. The scan must list the link once and
    // not descend into it, so secret.txt never appears.
    ASSERT_EQ(::symlink(QFile::encodeName(path(QStringLiteral("outside"))).constData(),
                        QFile::encodeName(path(QStringLiteral("inst/bin/link"))).constData()),
              0);
    const QStringList lines = FindFilesAPI(folder(), QStringLiteral("dd/MM/yyyy")).lines;
    EXPECT_EQ(lines.filter(QStringLiteral("\\bin\\link,")).size(), 1);
    EXPECT_TRUE(lines.filter(QStringLiteral("secret")).isEmpty());
}

TEST_F(LocalScanTest, ProgressMovesOnEveryEntry)
{
    for (int i = 0; i < 5; ++i)
        writeFile(QStringLiteral("inst/f%1").arg(i), "x");
    int calls = 0;
    QList<int> maxima;
    // The callback records only changes of the maximum, so maxima holds each new maximum in order.
    // The test expects ten calls for five files and a maximum that goes from 200 to 1000.
    const ScanResult result = FindFilesAPI(folder(), QStringLiteral("dd/MM/yyyy"), [&](int, int maximum) {
        ++calls;
        if (maxima.isEmpty() || maxima.last() != maximum)
            maxima << maximum;
    });
    EXPECT_EQ(result.files, 5);
    EXPECT_EQ(calls, 10);
    EXPECT_EQ(maxima, (QList<int>{200, 1000}));
}

} // namespace
