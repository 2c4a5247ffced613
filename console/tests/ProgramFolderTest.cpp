/*
 * Table-driven checks of amministrazione::programFolderFor. A non-empty command line becomes the
 * program folder, with a trailing slash added when it is missing. With an empty command line, the
 * parent of the executable folder is used, but only when the executable folder's last part is bin
 * in any letter case. A null expectation means no folder is returned at all.
 */
#include "console/src/ProgramFolder.h"

#include <gtest/gtest.h>

namespace {

// One row of the table; name becomes the generated test name and is also what PrintTo shows when a
// case fails.
struct FolderCase {
    const char* name;
    const char* commandLine;
    const char* executableFolder;
    const char* expected; // nullptr: no program folder
};

void PrintTo(const FolderCase& c, std::ostream* os)
{
    *os << c.name;
}

class ProgramFolderTest : public ::testing::TestWithParam<FolderCase> {};

TEST_P(ProgramFolderTest, CommandLineElseTheParentOfBin)
{
    const FolderCase& c = GetParam();
    const std::optional<QString> folder =
        amministrazione::programFolderFor(QString::fromUtf8(c.commandLine), QString::fromUtf8(c.executableFolder));
    // When no folder is expected, any folder that comes back anyway is printed, so an unexpected
    // value is visible in the failure message.
    if (!c.expected) {
        EXPECT_FALSE(folder.has_value()) << folder.value_or(QString()).toStdString();
        return;
    }
    ASSERT_TRUE(folder.has_value());
    EXPECT_EQ(*folder, QString::fromUtf8(c.expected));
}

INSTANTIATE_TEST_SUITE_P(
    Console, ProgramFolderTest,
    ::testing::Values(FolderCase{"CommandLineWins", "/srv/Sala/", "/opt/Prog/bin", "/srv/Sala/"},
                      FolderCase{"CommandLineWithoutSlash", "/srv/Sala", "/opt/Programs", "/srv/Sala/"},
                      FolderCase{"CommandLineWithBlanks", "/srv/Sala Giochi", "", "/srv/Sala Giochi/"},
                      FolderCase{"BinFolder", "", "/opt/Prog/bin", "/opt/Prog/"},
                      FolderCase{"BinInAnyCase", "", "/opt/Prog/BIN", "/opt/Prog/"},
                      FolderCase{"BinWithTrailingSlash", "", "/opt/Prog/bin/", "/opt/Prog/"},
                      FolderCase{"BinAtTheRoot", "", "/bin", "/"},
                      FolderCase{"NoBin", "", "/opt/Programs", nullptr},
                      FolderCase{"BinOnlyInAName", "", "/opt/cabina", nullptr}),
    [](const ::testing::TestParamInfo<FolderCase>& param) { return std::string(param.param.name); });

} // namespace
