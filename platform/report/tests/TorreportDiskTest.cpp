// torreport writing onto a disk that is full or read-only, and with its temporary
// folder full: exit 1 with the disk's reason, and no file left behind.
#include "ReportTestSupport.h"

#include "tests/support/ScopedEnv.h"
#include "tests/support/SmallFilesystem.h"
#include "tests/support/TempDirTest.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>

using namespace reporttest;

namespace {

// strerror's message in the local encoding, which torreport's error output must contain.
QString reason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

struct DiskCase {
    const char* name;
    const char* format;
    bool readOnly; // else full
};

void PrintTo(const DiskCase& c, std::ostream* os) { *os << c.name; }

// Each case renders prova.rpt into a 1 MiB filesystem that is made either read-only or full.
class TorreportOnSmallDisk : public TempDirTest, public ::testing::WithParamInterface<DiskCase> {};

TEST_P(TorreportOnSmallDisk, RefusesWithTheDisksReasonAndLeavesNoFile)
{
    const DiskCase& c = GetParam();
    const QString data = buildDatabase(fixtureDescriptions(), path(), QStringLiteral("Prova.mdb"));
    // Once filled, the file .filler is the only one expected to remain on the full disk.
    SmallFilesystem fs(1024 * 1024);
    ASSERT_TRUE(fs.isMounted());
    if (c.readOnly)
        fs.setReadOnly(true);
    else
        fs.fill(0);
    // The output file is named inside the small filesystem.
    const QString out = fs.path(QStringLiteral("Registro0.") + QString::fromLatin1(c.format));

    const ProcessRun r = torreport({QStringLiteral("render"), fixtureTemplate(QStringLiteral("prova.rpt")),
                                    QStringLiteral("--data"), data, QStringLiteral("--") + QString::fromLatin1(c.format),
                                    out});
    EXPECT_EQ(r.exitCode, 1) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(out)) << r.err.toStdString();
    // The disk's reason is EROFS when read-only and ENOSPC when full.
    EXPECT_TRUE(r.err.contains(reason(c.readOnly ? EROFS : ENOSPC))) << r.err.toStdString();
    // QDir::Hidden also lists hidden files, so no partial output or hidden leftover may remain
    // beside the filler.
    EXPECT_EQ(QDir(fs.path()).entryList(QDir::Files | QDir::Hidden),
              c.readOnly ? QStringList() : QStringList{QStringLiteral(".filler")});
}

INSTANTIATE_TEST_SUITE_P(Report, TorreportOnSmallDisk,
                         ::testing::Values(DiskCase{"OdtFull", "odt", false}, DiskCase{"PdfFull", "pdf", false},
                                           DiskCase{"XlsxFull", "xlsx", false}, DiskCase{"TextFull", "text", false},
                                           DiskCase{"OdtReadOnly", "odt", true}, DiskCase{"XlsxReadOnly", "xlsx", true}),
                         [](const auto& param) { return std::string(param.param.name); });

// The workbook's parts wait in the temporary folder: with that folder full the
// workbook cannot be whole, and is not kept.
class TorreportTemporaryFolder : public TempDirTest {};

// The output goes to the roomy scratch folder while TMPDIR points at a full filesystem. The error
// must name that folder with ENOSPC's reason, and no xlsx may remain.
TEST_F(TorreportTemporaryFolder, AnXlsxWithTheTemporaryFolderFullIsRefused)
{
    const QString data = buildDatabase(fixtureDescriptions(), path(), QStringLiteral("Prova.mdb"));
    SmallFilesystem temporary(1024 * 1024);
    ASSERT_TRUE(temporary.isMounted());
    temporary.fill(0);
    const QString out = path(QStringLiteral("Registro0.xlsx"));

    // TMPDIR stays set for the whole torreport run that follows.
    const ScopedEnv tmpdir("TMPDIR", temporary.path());
    const ProcessRun r = torreport({QStringLiteral("render"), fixtureTemplate(QStringLiteral("prova.rpt")),
                                    QStringLiteral("--data"), data, QStringLiteral("--xlsx"), out});
    EXPECT_EQ(r.exitCode, 1) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(temporary.path() + QStringLiteral(": ") + reason(ENOSPC))) << r.err.toStdString();
    EXPECT_FALSE(QFile::exists(out));
    EXPECT_EQ(QDir(temporary.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral(".filler")});
}

} // namespace
