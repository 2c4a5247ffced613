// The report object: where its data comes from, when it is read again, and the
// rows of a block.
#include "ReportTestSupport.h"

#include "platform/db/Connection.h"
#include "platform/errors/Error.h"
#include "platform/paths/Paths.h"
#include "platform/report/Report.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempDirTest.h"

#include <QFile>
#include <optional>

using namespace reporttest;
using platform::report::Report;

namespace {

class ReportTest : public TempDirTest {
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        // the scratch folder of this test
        tmp.emplace("TMPDIR", path());
        // The database sits under "dati" so that templates written into path() can name it as
        // "dati/Prova.mdb", a path taken relative to the template.
        data = buildDatabase(fixtureDescriptions(), path(QStringLiteral("dati")), QStringLiteral("Prova.mdb"));
    }

    // Rewrites IdTiket of the row with id 1 through a connection of its own. Tests can then tell
    // which copy of the data, or which reading of it, a rendered text came from.
    static void setTicket(const QString& file, const QString& ticket)
    {
        auto db = platform::db::Connection::open(QStringLiteral("Driver={Microsoft Access Driver (*.mdb)};Dbq=") + file);
        db->execute(QStringLiteral("UPDATE ClientiTeste SET IdTiket = ? WHERE id = 1"), {ticket});
    }

    QString templ = fixtureTemplate(QStringLiteral("prova.rpt"));
    // Emplaced in SetUp after TempDirTest::SetUp has run, and kept for the whole test.
    std::optional<ScopedEnv> tmp;
    QString data;
};

// prova.rpt names its data by bare file name, and Report is expected to find it in the private
// temp folder "temp1" under the TMPDIR set in SetUp. An explicit setDataFile takes precedence, and
// an empty one brings the scratch copy back.
TEST_F(ReportTest, ABareDataNameIsReadFromTheScratchFolder)
{
    const QString scratch = platform::paths::privateTempFolder(QStringLiteral("temp1"));
    ASSERT_TRUE(scratch.startsWith(path()));
    ASSERT_TRUE(QFile::copy(data, scratch + QStringLiteral("/Prova.mdb")));
    setTicket(scratch + QStringLiteral("/Prova.mdb"), QStringLiteral("DAL-TEMP1"));

    Report report(templ);
    EXPECT_EQ(report.dataFile(), scratch + QStringLiteral("/Prova.mdb"));
    EXPECT_TRUE(report.text().contains(QStringLiteral("DAL-TEMP1")));

    // The built database keeps the fixture's IdTiket, whose text starts "<b>X". Seeing it proves
    // that text() read the newly set file.
    report.setDataFile(data);
    EXPECT_TRUE(report.text().contains(QStringLiteral("<b>X")));
    report.setDataFile({});
    EXPECT_TRUE(report.text().contains(QStringLiteral("DAL-TEMP1")));
}

// Once rendered, the report keeps the rows it read. A changed database shows only after
// DiscardSavedData is set, or after setTitle fills the template again even with the option
// cleared.
TEST_F(ReportTest, KeepsTheRowsReadFirstUnlessToldToDiscardThem)
{
    Report report(templ);
    report.setDataFile(data);
    EXPECT_FALSE(report.option(Report::Option::DiscardSavedData));
    report.render();
    setTicket(data, QStringLiteral("CAMBIATO"));
    EXPECT_FALSE(report.text().contains(QStringLiteral("CAMBIATO")));

    // Setting the option alone is enough: the next text() reads the rows again without an explicit
    // render.
    report.setOption(Report::Option::DiscardSavedData, true);
    EXPECT_TRUE(report.text().contains(QStringLiteral("CAMBIATO")));
    // a new title fills the template again in any case
    report.setOption(Report::Option::DiscardSavedData, false);
    setTicket(data, QStringLiteral("ANCORA"));
    report.setTitle(QStringLiteral("Nuovo titolo"));
    EXPECT_TRUE(report.text().contains(QStringLiteral("ANCORA")));
}

TEST_F(ReportTest, OptionsKeepWhatTheCallerSets)
{
    Report report(templ);
    EXPECT_FALSE(report.option(Report::Option::EnableParameterPrompting));
    EXPECT_TRUE(report.option(Report::Option::DisplayGroupTree));
    report.setOption(Report::Option::EnableParameterPrompting, true);
    report.setOption(Report::Option::DisplayGroupTree, false);
    EXPECT_TRUE(report.option(Report::Option::EnableParameterPrompting));
    EXPECT_FALSE(report.option(Report::Option::DisplayGroupTree));
}

// The fixture rows are id 1 and 2, with IdTiket "<b>X" and "T-2". After the inner block ends,
// V.IdTiket gives back the outer row's value, so each outer row prints its ticket, "12", then its
// ticket again. Outside every block, V.IdTiket reads the first row, "<b>X".
TEST_F(ReportTest, ABlockInsideABlockOverTheSameQueryGivesTheOuterRowBack)
{
    const QString nested = writeFile(QStringLiteral("annidato.rpt"), R"(<report version="1">
  <data file="dati/Prova.mdb"/>
  <query name="V">SELECT id, IdTiket FROM ClientiTeste ORDER BY id</query>
  <body><![CDATA[{{#each V}}[{{V.IdTiket}}:{{#each V}}{{V.id}}{{/each}}:{{V.IdTiket}}]{{/each}} {{V.IdTiket}}]]></body>
</report>)");
    Report report(nested);
    EXPECT_EQ(report.dataFile(), data); // a relative path lies beside the template
    EXPECT_EQ(report.text().trimmed(), u"[<b>X:12:<b>X][T-2:12:T-2] <b>X");
}

// With no rows, a field reads as empty and the block prints nothing. The sum is 0 written as an
// amount, "0,00", and the count is 0.
TEST_F(ReportTest, AnEmptyQueryGivesEmptyValuesNoRowsAndZeroSums)
{
    const QString empty = writeFile(QStringLiteral("vuoto.rpt"), R"(<report version="1">
  <data file="dati/Prova.mdb"/>
  <query name="V">SELECT * FROM ClientiTeste WHERE id = -1</query>
  <body><![CDATA[<p>[{{V.IdTiket}}][{{#each V}}riga{{/each}}][{{sum V.Vincita}}][{{count V}}]</p>]]></body>
</report>)");
    EXPECT_EQ(Report(empty).text().trimmed(), u"[][][0,00][0]");
}

// "<b>X" is not an amount, so the importo filter cannot read it and render throws platform::Error.
// Its description names the template file, the placeholder without its filter, and row 1.
TEST_F(ReportTest, AValueItsFilterCannotReadNamesTheTemplateThePlaceholderAndTheRow)
{
    const QString bad = writeFile(QStringLiteral("cattivo.rpt"), R"(<report version="1">
  <data file="dati/Prova.mdb"/>
  <query name="V">SELECT * FROM ClientiTeste ORDER BY id</query>
  <body><![CDATA[{{#each V}}{{V.IdTiket|importo}}{{/each}}]]></body>
</report>)");
    try {
        Report(bad).render();
        FAIL() << "rendered";
    } catch (const platform::Error& e) {
        EXPECT_TRUE(e.description().contains(bad)) << e.description().toStdString();
        EXPECT_TRUE(e.description().contains(QStringLiteral("{{V.IdTiket}} alla riga 1")))
            << e.description().toStdString();
    }
}

} // namespace
