// "Imposta RAM"'s reading of the answer and the batch it sends to SQL Server.
#include "console/src/ServerMemory.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>

namespace {

using amministrazione::readMegabytes;

// One typed answer and the megabytes expected back from it, or nullopt when the answer must be
// rejected.
struct MegabytesCase {
    const char* answer;
    std::optional<int> megabytes;
};

void PrintTo(const MegabytesCase& c, std::ostream* os)
{
    *os << '"' << c.answer << '"';
}

class ReadMegabytesTest : public ::testing::TestWithParam<MegabytesCase> {};

// The cases show the rules. Dot and comma both act as the decimal separator. Values round toward
// minus infinity, so -0.5 gives -1 and 4096,9 gives 4096. The result must fit in an int, so
// 2147483648 is rejected. Blanks are allowed only around the number, and exponents and non-ASCII
// digits are refused.
TEST_P(ReadMegabytesTest, ReadsAsAnItalianWorkstationAndRoundsDown)
{
    EXPECT_EQ(readMegabytes(QString::fromUtf8(GetParam().answer)), GetParam().megabytes);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, ReadMegabytesTest,
    ::testing::Values(MegabytesCase{"4096", 4096}, MegabytesCase{"4096.9", 4096}, MegabytesCase{"4096,9", 4096},
                      MegabytesCase{"2.048", 2}, MegabytesCase{" 512 ", 512}, MegabytesCase{"+64", 64},
                      MegabytesCase{",5", 0}, MegabytesCase{"7.", 7}, MegabytesCase{"-1", -1},
                      MegabytesCase{"-0.5", -1}, MegabytesCase{"-2,0", -2}, MegabytesCase{"0002048", 2048},
                      MegabytesCase{"2147483647", 2147483647}, MegabytesCase{"2147483647,9", 2147483647},
                      MegabytesCase{"2147483648", std::nullopt},
                      MegabytesCase{"1234567890123456789012345678901234567890", std::nullopt},
                      MegabytesCase{"abc", std::nullopt}, MegabytesCase{"", std::nullopt},
                      MegabytesCase{"   ", std::nullopt}, MegabytesCase{"1.2.3", std::nullopt},
                      MegabytesCase{"12 34", std::nullopt}, MegabytesCase{"1e3", std::nullopt},
                      MegabytesCase{"-", std::nullopt}, MegabytesCase{".", std::nullopt},
                      MegabytesCase{"2048; DROP DATABASE x", std::nullopt}, MegabytesCase{"٣", std::nullopt}));

// The batch turns advanced options on, sets max server memory to the given megabytes, turns them
// off again, then switches to the company's database. Lines are joined by CRLF, with none after
// the last.
TEST(ServerMemoryBatchTest, FourLinesWithCrLfAndTheCompanysOwnDatabaseLast)
{
    EXPECT_EQ(amministrazione::serverMemoryBatch(4096, QStringLiteral("SalaUno")),
              QStringLiteral("USE master EXEC sp_configure 'show advanced options', 1 RECONFIGURE WITH OVERRIDE;\r\n"
                             "USE master EXEC sp_configure 'max server memory (MB)', 4096 RECONFIGURE WITH OVERRIDE;\r\n"
                             "USE master EXEC sp_configure 'show advanced options', 0 RECONFIGURE WITH OVERRIDE;\r\n"
                             "USE [SalaUno];"));
}

// A ] in the name is doubled inside the brackets, so the whole name stays one identifier and the
// batch still has exactly four lines.
TEST(ServerMemoryBatchTest, TheDatabaseNameIsQuotedNeverPasted)
{
    const QString batch = amministrazione::serverMemoryBatch(2, QStringLiteral("Sala]; DROP DATABASE x; --"));
    EXPECT_TRUE(batch.endsWith(QStringLiteral("\r\nUSE [Sala]]; DROP DATABASE x; --];"))) << batch.toStdString();
    EXPECT_EQ(batch.count(QStringLiteral("\r\n")), 3);
}

} // namespace
