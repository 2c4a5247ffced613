// The command line, the engine rule on `connessione`, the index-name cut and
// the progress of a stage.
#include "tools/schemaupgrade/CatalogueReader.h"
#include "tools/schemaupgrade/CommandLine.h"
#include "tools/schemaupgrade/CompanyConnection.h"
#include "tools/schemaupgrade/Progress.h"

#include "tools/schemaupgrade/tests/TestInstallation.h"

#include "tests/support/TempDirTest.h"

#include <QDir>
#include <cctype>
#include <gtest/gtest.h>

using namespace schemora;

// One row of the table: the text given to CommandLine::parse, whether it must parse, and the
// folder and code it must give; folder and code are read only when valid is true.
struct CommandLineCase {
    const char* text;
    bool valid;
    const char* folder;
    const char* code;
};

// Prints a case to GoogleTest as its text with every byte that is not a letter or digit turned
// into '_', so "/srv/sala,ABC" shows as "_srv_sala_ABC"; the cast keeps isalnum defined for bytes
// above 127.
void PrintTo(const CommandLineCase& c, std::ostream* os)
{
    for (const char* p = c.text; *p; ++p)
        *os << (std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_');
}

class CommandLineTest : public ::testing::TestWithParam<CommandLineCase> {};

TEST_P(CommandLineTest, SplitsAtTheCommas)
{
    const CommandLineCase& c = GetParam();
    const auto row = CommandLine::parse(QString::fromUtf8(c.text));
    // ASSERT rather than EXPECT: when validity differs the test stops here, before the empty
    // optional below is dereferenced.
    ASSERT_EQ(row.has_value(), c.valid) << c.text;
    if (!c.valid)
        return;
    EXPECT_EQ(row->programFolder, QString::fromUtf8(c.folder));
    EXPECT_EQ(row->companyCode, QString::fromUtf8(c.code));
}

// The rows show the parse: spaces round each part are trimmed, a folder without a final separator
// gets '/' ("/srv/sala" becomes "/srv/sala/") while one ending in a backslash is kept, only the
// text before the second comma is read, and "," alone gives "/" with an empty code; text without a
// comma fails.
INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLineTest,
    ::testing::Values(CommandLineCase{"/srv/sala,ABC", true, "/srv/sala/", "ABC"},
                      CommandLineCase{" /srv/sala/ , ABC ", true, "/srv/sala/", "ABC"},
                      CommandLineCase{"C:\\Suite\\ , ABC", true, "C:\\Suite\\", "ABC"},
                      CommandLineCase{"/srv/sala,ABC,altro", true, "/srv/sala/", "ABC"},
                      // a folder holding a comma is cut there
                      CommandLineCase{"/srv/sala,due,ABC", true, "/srv/sala/", "due"},
                      CommandLineCase{",", true, "/", ""},
                      CommandLineCase{"/srv/sala", false, "", ""},
                      CommandLineCase{"", false, "", ""}));

// One row: the connection text from the company's setup, whether the program folder is put before
// the file, and the engine name and connection string that must result (both empty when no engine
// is recognised).
struct EngineCase {
    const char* connectionText;
    bool addPath;
    const char* engine;
    const char* connectionString; // "%1" stands for the program folder
};

void PrintTo(const EngineCase& c, std::ostream* os)
{
    // Test names must not carry the separators of a connection string.
    for (const char* p = c.connectionText; *p; ++p)
        *os << (std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_');
}

class EngineTextTest : public ::testing::TestWithParam<EngineCase> {};

TEST_P(EngineTextTest, TellsTheEngineByTheUpgradersRule)
{
    const EngineCase& c = GetParam();
    // Every case uses folder "/srv/sala/", file "dati.mdb" and the same credentials text; the
    // expectations show that for Access the credentials become "User Id=Admin;UID=x;Password=;"
    // (only the "Uid" and "Pwd" spellings change), while SQL Server and MySQL texts get the file
    // name and credentials appended unchanged, whatever addPath says.
    const auto d = CompanyConnection::build(QStringLiteral("/srv/sala/"), QStringLiteral("dati.mdb"),
                                            QString::fromUtf8(c.connectionText), QStringLiteral(";Uid=Admin;UID=x;Pwd=;"),
                                            c.addPath);
    EXPECT_EQ(d.engine, QString::fromUtf8(c.engine));
    // Only the Access row with addPath holds "%1"; there it becomes "/srv/sala/", giving
    // ".../srv/sala/database/dati.mdb".
    EXPECT_EQ(d.connectionString, QString::fromUtf8(c.connectionString).arg(QStringLiteral("/srv/sala/")));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EngineTextTest,
    ::testing::Values(
        EngineCase{"Driver={Microsoft Access Driver (*.mdb)};Dbq=", true, "MSAccess",
                   "Provider=Microsoft.Jet.OLEDB.4.0;Persist Security Info=False;Data Source=%1database/dati.mdb;"
                   "User Id=Admin;UID=x;Password=;"},
        EngineCase{"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=", false, "MSAccess",
                   "Provider=Microsoft.Jet.OLEDB.4.0;Persist Security Info=False;Data Source=dati.mdb;"
                   "User Id=Admin;UID=x;Password=;"},
        // Access comes first when both names are there
        EngineCase{"Microsoft Access; SQL Server", false, "MSAccess",
                   "Provider=Microsoft.Jet.OLEDB.4.0;Persist Security Info=False;Data Source=dati.mdb;"
                   "User Id=Admin;UID=x;Password=;"},
        EngineCase{"Provider=sqloledb;Data Source=srv;Initial Catalog=", true, "MSSQL",
                   "Provider=sqloledb;Data Source=srv;Initial Catalog=dati.mdb;Uid=Admin;UID=x;Pwd=;"},
        EngineCase{"Driver={SQL Server};Server=srv;Database=", false, "MSSQL",
                   "Driver={SQL Server};Server=srv;Database=dati.mdb;Uid=Admin;UID=x;Pwd=;"},
        EngineCase{"Driver={MySQL ODBC 8.0 Driver};Server=h;Database=", false, "MySql",
                   "Driver={MySQL ODBC 8.0 Driver};Server=h;Database=dati.mdb;Uid=Admin;UID=x;Pwd=;"},
        // the tests respect case, but for SQLOLEDB
        EngineCase{"Driver={sql server};Server=srv;Database=", false, "", ""},
        EngineCase{"Driver={mysql odbc 8.0 driver};Server=h;Database=", false, "", ""},
        EngineCase{"Driver={Microsoft access Driver (*.mdb)};Dbq=", false, "", ""}));

// The folder on disk is "Database" while the first Access case above expects "database"; the
// result takes the name as it exists on disk, and empty credentials add nothing after the file
// name.
TEST(CompanyConnectionTest, FindsTheDatabaseFolderWithoutRegardToCase)
{
    // QTemporaryDir removes the folder and what is in it when the test ends.
    QTemporaryDir dir;
    QDir(dir.path()).mkpath(QStringLiteral("Database"));
    const auto d = CompanyConnection::build(dir.path() + u'/', QStringLiteral("x.mdb"),
                                            QStringLiteral("Microsoft.Jet.OLEDB"), QString(), true);
    EXPECT_EQ(d.connectionString, jetPrefix() + dir.path() + QStringLiteral("/Database/x.mdb"));
}

// The cases bear out one rule: when the index name holds the table name followed by '_', with case
// respected, as many leading characters as that table name plus one are removed, wherever the
// match is. "X_Clienti_1" loses its first 8 characters and becomes "i_1", while "PK_Clienti" has
// no "Clienti_" and stays as it is.
TEST(TablePrefixTest, CutsTheTablePrefixByTheUpgradersRule)
{
    const QString t = QStringLiteral("Clienti");
    EXPECT_EQ(cutTablePrefix(QStringLiteral("Clienti_idx1"), t), QStringLiteral("idx1"));
    EXPECT_EQ(cutTablePrefix(QStringLiteral("PK_Clienti"), t), QStringLiteral("PK_Clienti"));
    EXPECT_EQ(cutTablePrefix(QStringLiteral("X_Clienti_1"), t), QStringLiteral("i_1"));
    EXPECT_EQ(cutTablePrefix(QStringLiteral("clienti_idx1"), t), QStringLiteral("clienti_idx1"));
}

TEST(ProgressTest, AStageShowsItsBaseUntilMoreThanHalfIsDone)
{
    // two rows: one half rounds to 0, then base + span
    EXPECT_EQ(stagePosition(33, 33, 1, 2), 33);
    EXPECT_EQ(stagePosition(33, 33, 2, 2), 66);
    // three rows: base, base + span, base + span
    EXPECT_EQ(stagePosition(15, 18, 1, 3), 15);
    // 2 of 3 is about 0.67 and rounds to one whole span, 15 + 18 = 33; a stage never shows a value
    // between its base and base + span.
    EXPECT_EQ(stagePosition(15, 18, 2, 3), 33);
    EXPECT_EQ(stagePosition(15, 18, 3, 3), 33);
    // more rows than a 16-bit counter holds
    EXPECT_EQ(stagePosition(66, 33, 40000, 70000), 99);
}
