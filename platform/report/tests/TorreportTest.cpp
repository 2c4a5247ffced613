// torreport on the fixture: the outputs read back with poppler's tools and
// python3's zipfile, and every way a bad input must fail without a file.
#include "ReportTestSupport.h"

#include "tests/support/TempDirTest.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

using namespace reporttest;

namespace {

// Fixture for each torreport test: a fresh temporary folder holding a database built from the
// fixture's descriptions, whose path every render and check passes as --data.
class TorreportTest : public TempDirTest {
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        // The database is built into the test's own folder as Prova.mdb, and data keeps its path
        // for every later --data argument.
        data = buildDatabase(fixtureDescriptions(), path(), QStringLiteral("Prova.mdb"));
    }

    // Runs torreport render with a fixed title and author and one --<format> flag, so format has
    // to be pdf, odt, xlsx or text to get past the usage checks. templ defaults to the fixture's
    // prova.rpt, and tests pass a variant() path to try an altered template.
    ProcessRun render(const QString& format, const QString& out, const QString& templ = fixtureTemplate(QStringLiteral("prova.rpt")))
    {
        // The title and author given here are the strings the PDF test looks for on every page and
        // in the PDF's metadata.
        return torreport({QStringLiteral("render"), templ, QStringLiteral("--data"), data, QStringLiteral("--title"),
                          QStringLiteral("Dichiarazione di vincita"), QStringLiteral("--author"),
                          QStringLiteral("SALA ROMA - MROSSI"), QStringLiteral("--") + format, out});
    }

    // The fixture's template with one text replaced, written into the test's folder.
    QString variant(const QString& from, const QString& to)
    {
        QFile f(fixtureTemplate(QStringLiteral("prova.rpt")));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(f.readAll());
        // Fails the test, naming the text, if the fixture no longer contains it, because the
        // replace would then leave the template unchanged and the case would prove nothing.
        EXPECT_TRUE(text.contains(from)) << from.toStdString();
        // Every variant is written to the same variante.rpt, so a second call in one test
        // overwrites the first. The returned path is what the refusal tests expect the error
        // message to name.
        return writeFile(QStringLiteral("variante.rpt"), QString(text).replace(from, to).toUtf8());
    }

    // Path of the fixture database, set in SetUp and passed as --data.
    QString data;
};

TEST_F(TorreportTest, PdfShowsTheValuesAndEveryPageItsHeaderAndFooter)
{
    const QString out = path(QStringLiteral("dichiarazione.pdf"));
    const ProcessRun r = render(QStringLiteral("pdf"), out);
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();

    const QString text = pdfText(out);
    // Markup-like text such as <b>X and the ampersand in "prima & unica" must come out as literal
    // characters, neither interpreted nor left as entities.
    for (const char* expected : {"ROSSI Mario", "<b>X", "prima & unica", "1500,00", "1500", "250,50", "250,5",
                                 "15/03/2024", "16/03/2024 14:30:00", "Si",
                                 "Totale vinto 1750,50, detrazioni 0,30 in 2 vincite"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
    // The page count and the split of the extracted text below must both come to two pages.
    EXPECT_EQ(pdfPages(out), 2);
    // The extracted text marks each page end with a form feed, and SkipEmptyParts drops the empty
    // piece after the last one, so pages holds one string per page.
    const QStringList pages = text.split(u'\f', Qt::SkipEmptyParts);
    ASSERT_GE(pages.size(), 2);
    // Each page must carry the header (title and author) and its own footer counter; for example,
    // index 1 must read "Pagina 2 di 2".
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(pages[i].contains(QStringLiteral("Dichiarazione di vincita"))) << i;
        EXPECT_TRUE(pages[i].contains(QStringLiteral("SALA ROMA - MROSSI"))) << i;
        EXPECT_TRUE(pages[i].contains(QStringLiteral("Pagina %1 di 2").arg(i + 1))) << pages[i].toStdString();
    }
    // The title is also expected in the PDF's document metadata, not only on the page.
    EXPECT_EQ(pdfTitle(out), u"Dichiarazione di vincita");
}

// The page the template names, in whole points as the PDF writer rounds them
// (pdfinfo's "Page size"): width x height.
struct PageCase {
    // Suffix the instantiation's name generator turns into the test name.
    const char* name;
    // Replaces page="A4" orientation="portrait" in the template.
    const char* attributes;
    // Expected pdfinfo size, compared as exact text. For example, A4 landscape is "842 x 595",
    // which is portrait's 595 x 842 swapped.
    const char* pageSize;
};

// Runs the page test once per PageCase, each on a fresh TorreportTest fixture with its own folder
// and database.
class TorreportPage : public TorreportTest, public ::testing::WithParamInterface<PageCase> {};

TEST_P(TorreportPage, ThePdfHasTheTemplatesPageSizeAndOrientation)
{
    // The A4Portrait case replaces the text with itself, so it checks the unaltered template
    // through the same path.
    const QString templ = variant(QStringLiteral("page=\"A4\" orientation=\"portrait\""),
                                  QString::fromLatin1(GetParam().attributes));
    const QString out = path(QStringLiteral("pagina.pdf"));
    const ProcessRun r = render(QStringLiteral("pdf"), out, templ);
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const ProcessRun info = reporttest::run(QStringLiteral("pdfinfo"), {out});
    const QRegularExpressionMatch size =
        QRegularExpression(QStringLiteral("Page size:\\s+([0-9.]+ x [0-9.]+) pts")).match(info.out);
    ASSERT_TRUE(size.hasMatch()) << info.out.toStdString();
    EXPECT_EQ(size.captured(1), QString::fromLatin1(GetParam().pageSize));
    // Every page keeps its header and footer whatever the paper.
    const QString text = pdfText(out);
    // Only the first page's footer is checked, without its total, because the number of pages can
    // change with the paper.
    EXPECT_TRUE(text.contains(QStringLiteral("Pagina 1 di "))) << text.toStdString();
}

// The lambda turns each case's name field into the test name, for example
// Papers/TorreportPage.ThePdfHasTheTemplatesPageSizeAndOrientation/A3Landscape.
INSTANTIATE_TEST_SUITE_P(
    Papers, TorreportPage,
    ::testing::Values(PageCase{"A4Landscape", "page=\"A4\" orientation=\"landscape\"", "842 x 595"},
                      PageCase{"A4Portrait", "page=\"A4\" orientation=\"portrait\"", "595 x 842"},
                      PageCase{"A5Portrait", "page=\"A5\" orientation=\"portrait\"", "420 x 595"},
                      PageCase{"LetterLandscape", "page=\"Letter\" orientation=\"landscape\"", "792 x 612"},
                      PageCase{"A3Landscape", "page=\"A3\" orientation=\"landscape\"", "1191 x 842"}),
    [](const ::testing::TestParamInfo<PageCase>& param) { return std::string(param.param.name); });

TEST_F(TorreportTest, OdtIsOneFlowWithTheRowsInItsContent)
{
    const QString out = path(QStringLiteral("dichiarazione.odt"));
    const ProcessRun r = render(QStringLiteral("odt"), out);
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();

    // The mimetype entry must hold exactly the ODF text type.
    EXPECT_EQ(zipEntry(out, QStringLiteral("mimetype")), u"application/vnd.oasis.opendocument.text");
    const QString content = zipEntry(out, QStringLiteral("content.xml"));
    // content.xml holds the template's <b>X escaped as XML text. It also holds the footer text
    // "Pagina 2 di 2", the same line the plain text output ends with.
    for (const char* expected : {"&lt;b&gt;X", "T-2", "1500,00", "250,50", "16/03/2024 14:30:00",
                                 "Dichiarazione di vincita", "Pagina 2 di 2"})
        EXPECT_TRUE(content.contains(QString::fromUtf8(expected))) << expected;
}

// The ODT takes the template's page, as the PDF does: a word processor would
// otherwise lay a landscape register out on a portrait page.
TEST_F(TorreportTest, OdtTakesTheTemplatesPageAndOrientation)
{
    const QString portrait = path(QStringLiteral("verticale.odt"));
    // The unaltered template renders portrait. The second render uses a variant that flips only
    // the orientation.
    ASSERT_EQ(render(QStringLiteral("odt"), portrait).exitCode, 0);
    const QString landscape = path(QStringLiteral("orizzontale.odt"));
    const ProcessRun r = render(QStringLiteral("odt"), landscape,
                                variant(QStringLiteral("orientation=\"portrait\""), QStringLiteral("orientation=\"landscape\"")));
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();

    const QString tall = zipEntry(portrait, QStringLiteral("styles.xml"));
    // Portrait A4 is 210 x 297 mm with a 15 mm top margin. The landscape check below expects the
    // two dimensions swapped.
    EXPECT_TRUE(tall.contains(QStringLiteral("fo:page-width=\"210.00mm\" fo:page-height=\"297.00mm\" "
                                             "style:print-orientation=\"portrait\" fo:margin-top=\"15.00mm\"")))
        << tall.toStdString();
    const QString wide = zipEntry(landscape, QStringLiteral("styles.xml"));
    EXPECT_TRUE(wide.contains(QStringLiteral("fo:page-width=\"297.00mm\" fo:page-height=\"210.00mm\" "
                                             "style:print-orientation=\"landscape\"")))
        << wide.toStdString();
    // The Standard master page must point at the page layout pm1, otherwise the page layout above
    // is never applied to the text.
    EXPECT_TRUE(wide.contains(QStringLiteral("<style:master-page style:name=\"Standard\" style:page-layout-name=\"pm1\"/>")));
    // The manifest must list styles.xml, so that the page layout is part of the package.
    EXPECT_TRUE(zipEntry(landscape, QStringLiteral("META-INF/manifest.xml"))
                    .contains(QStringLiteral("manifest:full-path=\"styles.xml\"")));
    // Still an ODF document: its type first, and its text.
    EXPECT_EQ(zipEntry(landscape, QStringLiteral("mimetype")), u"application/vnd.oasis.opendocument.text");
    EXPECT_TRUE(zipEntry(landscape, QStringLiteral("content.xml")).contains(QStringLiteral("T-2")));
}

TEST_F(TorreportTest, XlsxHasAHeaderRowNumericAmountsAndDateCells)
{
    const QString out = path(QStringLiteral("vincite.xlsx"));
    const ProcessRun r = render(QStringLiteral("xlsx"), out);
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();

    // Header names and text cells live in the shared strings table, where the escaped <b>X shows
    // that cell text is XML-escaped.
    const QString strings = zipEntry(out, QStringLiteral("xl/sharedStrings.xml"));
    for (const char* expected : {"Ticket", "Vincita", "Data", "Inviato", "&lt;b&gt;X", "T-2", "Si"})
        EXPECT_TRUE(strings.contains(QString::fromUtf8(expected))) << expected;
    const QString sheet = zipEntry(out, QStringLiteral("xl/worksheets/sheet1.xml"));
    // Row 1 is the header row, so records start at row 2: the first record's amount is B2 and the
    // second's B3.
    EXPECT_TRUE(sheet.contains(QStringLiteral("<row r=\"1\""))) << sheet.toStdString();
    // B2 is the amount 1500 as a number; C2 the day 15/03/2024 as Excel's serial day
    EXPECT_TRUE(sheet.contains(QRegularExpression(QStringLiteral("<c r=\"B2\" s=\"\\d+\"><v>1500</v></c>"))))
        << sheet.toStdString();
    // 250,50 must be stored as the number 250.5; the dot is escaped in the pattern, and s="\d+"
    // accepts any style index.
    EXPECT_TRUE(sheet.contains(QRegularExpression(QStringLiteral("<c r=\"B3\" s=\"\\d+\"><v>250\\.5</v></c>"))));
    EXPECT_TRUE(sheet.contains(QRegularExpression(QStringLiteral("<c r=\"C2\" s=\"\\d+\"><v>45366</v></c>"))));
    const QString styles = zipEntry(out, QStringLiteral("xl/styles.xml"));
    // A day-month-year format code in styles.xml is what makes C2's serial number display as a
    // date.
    EXPECT_TRUE(styles.contains(QStringLiteral("formatCode=\"dd/mm/yyyy\"")));
}

TEST_F(TorreportTest, TextIsTheOneFlow)
{
    const QString out = path(QStringLiteral("dichiarazione.txt"));
    ASSERT_EQ(render(QStringLiteral("text"), out).exitCode, 0);
    QFile f(out);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    // The single text flow opens with the header text, which here is the title.
    EXPECT_TRUE(text.startsWith(QStringLiteral("Dichiarazione di vincita"))) << text.toStdString();
    // Plain text keeps <b>X as written, with no escaping.
    EXPECT_TRUE(text.contains(QStringLiteral("<b>X")));
    // trimmed() allows trailing newlines, so the last page's footer has to be the last text in the
    // file.
    EXPECT_TRUE(text.trimmed().endsWith(QStringLiteral("Pagina 2 di 2")));
}

TEST_F(TorreportTest, CheckListsTheUnknownNames)
{
    const ProcessRun good = torreport({QStringLiteral("check"), fixtureTemplate(QStringLiteral("prova.rpt")),
                                QStringLiteral("--data"), data});
    // check on a valid template exits 0 and prints nothing to stdout.
    EXPECT_EQ(good.exitCode, 0) << good.out.toStdString() << good.err.toStdString();
    EXPECT_TRUE(good.out.isEmpty());

    // One replacement brings in three kinds of unknown name: a column Vincite lacks, an unknown
    // query Incassi and a format euro. check must list all three rather than stop at the first.
    const QString bad = variant(QStringLiteral("{{Vincite.IdTiket}} del"),
                                QStringLiteral("{{Vincite.Biglietto}} {{Incassi.Totale}} {{Vincite.Vincita|euro}} del"));
    const ProcessRun r = torreport({QStringLiteral("check"), bad, QStringLiteral("--data"), data});
    // For check, exit 1 means unknown names were found; for render it means a report error.
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.out.contains(QStringLiteral("Vincite.Biglietto"))) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("Incassi"))) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("euro"))) << r.out.toStdString();
}

// ---- bad input: one clear error naming the file and the item, no file ------------

struct BadCase {
    // Suffix used as the test name.
    const char* name;
    const char* from;   // replaced in the fixture's template ("" keeps it)
    // An empty replacement deletes the from text, as EachNotClosed does to remove {{/each}}.
    const char* to;
    const char* named;  // the item the error names
};

// Makes gtest print a failing case by its name instead of dumping the struct's bytes.
void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }

class TorreportRefuses : public TorreportTest, public ::testing::WithParamInterface<BadCase> {};

TEST_P(TorreportRefuses, WithOneErrorAndNoFile)
{
    const BadCase& c = GetParam();
    const QString templ = variant(QString::fromUtf8(c.from), QString::fromUtf8(c.to));
    const QString out = path(QStringLiteral("uscita.pdf"));
    const ProcessRun r = render(QStringLiteral("pdf"), out, templ);
    EXPECT_EQ(r.exitCode, 1) << r.err.toStdString();
    // The error must name the template file, which is the variant's path.
    EXPECT_TRUE(r.err.contains(templ)) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.named))) << r.err.toStdString();
    // Exactly one "torreport:" prefix means a single reported error, the line main's catch block
    // prints.
    EXPECT_EQ(r.err.count(QStringLiteral("torreport:")), 1) << r.err.toStdString();
    // Neither the target nor any file whose name contains "uscita" may remain, hidden ones
    // included, so a half-written temporary file fails the case too.
    EXPECT_FALSE(QFile::exists(out));
    EXPECT_EQ(QDir(path()).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral("uscita")), QStringList());
}

// Each case's named text is what the error must contain. For example, NotASelect turns the
// ClientiTeste statement into a DELETE and expects Vincite in the message.
INSTANTIATE_TEST_SUITE_P(
    Report, TorreportRefuses,
    ::testing::Values(
        BadCase{"NotXml", "<report version=\"1\"", "<report version=\"1\"<<", "riga"},
        BadCase{"UnknownVersion", "version=\"1\"", "version=\"2\"", "\"2\""},
        BadCase{"UnknownElement", "<footer>", "<pagina/><footer>", "<pagina>"},
        BadCase{"UnknownAttribute", "<data file", "<data colore=\"rosso\" file", "colore"},
        BadCase{"NotASelect", "SELECT * FROM ClientiTeste ORDER BY id", "DELETE FROM ClientiTeste", "Vincite"},
        BadCase{"TwoStatements", "SELECT * FROM ClientiTeste ORDER BY id",
                "SELECT * FROM ClientiTeste; DELETE FROM ClientiTeste", "Vincite"},
        BadCase{"UnknownQuery", "{{count Vincite}}", "{{count Premi}}", "Premi"},
        BadCase{"UnknownColumn", "{{Vincite.Annotazione}}", "{{Vincite.Nota}}", "Vincite.Nota"},
        BadCase{"UnknownPlaceholder", "{{count Vincite}}", "{{totale}}", "{{totale}}"},
        BadCase{"PageNumberInTheBody", "{{count Vincite}}", "{{page}}", "{{page}}"},
        BadCase{"ReportIsNoQueryName", "name=\"Cliente\"", "name=\"report\"", "report"},
        BadCase{"EachNotClosed", "{{/each}}", "", "{{#each Vincite}}"},
        BadCase{"QueryTheEngineRefuses", "FROM Clienti WHERE", "FROM Ospiti WHERE", "Cliente"}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(TorreportTest, DataFileMissingOrNoDatabaseFailsNamingItAndMakesNoFile)
{
    const QString missing = path(QStringLiteral("manca.mdb"));
    // A file that exists but holds plain text stands for a data file that is not a database.
    const QString text = writeFile(QStringLiteral("testo.mdb"), "questo non è un database SQLite, solo testo\n");
    for (const QString& file : {missing, text}) {
        const QString out = path(QStringLiteral("uscita.pdf"));
        const ProcessRun r = torreport({QStringLiteral("render"), fixtureTemplate(QStringLiteral("prova.rpt")),
                                 QStringLiteral("--data"), file, QStringLiteral("--pdf"), out});
        // Any nonzero exit is accepted here; only the named file and the missing output are
        // required.
        EXPECT_NE(r.exitCode, 0);
        EXPECT_TRUE(r.err.contains(file)) << r.err.toStdString();
        EXPECT_FALSE(QFile::exists(out));
    }
    // Opening a missing data file must not create it as a side effect.
    EXPECT_FALSE(QFile::exists(missing));
}

TEST_F(TorreportTest, TemplateThatCannotBeReadIsNamed)
{
    const QString missing = path(QStringLiteral("manca.rpt"));
    // check with no --data, so only the unreadable template can be reported.
    const ProcessRun r = torreport({QStringLiteral("check"), missing});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(missing)) << r.err.toStdString();
}

TEST_F(TorreportTest, TargetThatCannotBeWrittenIsNamedForEveryFormat)
{
    // tests run as root, so a mode stops nothing: a plain file stands where the folder should be
    writeFile(QStringLiteral("export"), "un file, non una cartella");
    for (const QString& format : {QStringLiteral("pdf"), QStringLiteral("odt"), QStringLiteral("xlsx"),
                                 QStringLiteral("text")}) {
        // The path runs through export, which is a plain file, so no format can create its target.
        const QString out = path(QStringLiteral("export/uscita.") + format);
        const ProcessRun r = render(format, out);
        EXPECT_EQ(r.exitCode, 1) << format.toStdString();
        // Each format's message must name the full target path.
        EXPECT_TRUE(r.err.contains(out)) << r.err.toStdString();
    }
}

TEST_F(TorreportTest, ReplacesAnEarlierFileWhole)
{
    // A file with other content already stands at the target.
    const QString out = writeFile(QStringLiteral("uscita.pdf"), "vecchio");
    ASSERT_EQ(render(QStringLiteral("pdf"), out).exitCode, 0);
    EXPECT_EQ(pdfPages(out), 2);
    // Only uscita.pdf remains, with no backup or temporary file beside it. Its two pages show the
    // old content was replaced, not kept or appended to.
    EXPECT_EQ(QDir(path()).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral("uscita")),
              QStringList{QStringLiteral("uscita.pdf")});
}

struct UsageCase {
    const char* name;
    // Passed to torreport unchanged. None of the files they name needs to exist, since run()
    // rejects these before reading any file.
    QStringList arguments;
};

void PrintTo(const UsageCase& c, std::ostream* os) { *os << c.name; }

// No fixture: usage errors need no folder or database.
class TorreportUsage : public ::testing::TestWithParam<UsageCase> {};

TEST_P(TorreportUsage, ExitsWithTwo)
{
    const ProcessRun r = torreport(GetParam().arguments);
    EXPECT_EQ(r.exitCode, 2) << r.err.toStdString();
    // After the reason, the usage text must be printed, and it includes the render line.
    EXPECT_TRUE(r.err.contains(QStringLiteral("torreport render"))) << r.err.toStdString();
}

// UnknownOption fails in QCommandLineParser::parse. The others parse and are rejected by run()'s
// shape checks, such as TwoFormats with two format flags set.
INSTANTIATE_TEST_SUITE_P(
    Report, TorreportUsage,
    ::testing::Values(UsageCase{"NoCommand", {}}, UsageCase{"UnknownCommand", {"stampa", "a.rpt"}},
                      UsageCase{"NoFormat", {"render", "a.rpt", "b.pdf"}},
                      UsageCase{"TwoFormats", {"render", "a.rpt", "--pdf", "--odt", "b.pdf"}},
                      UsageCase{"NoTarget", {"render", "a.rpt", "--pdf"}},
                      UsageCase{"CheckWithFormat", {"check", "a.rpt", "--pdf"}},
                      UsageCase{"UnknownOption", {"check", "a.rpt", "--colore", "rosso"}}),
    [](const auto& param) { return std::string(param.param.name); });

} // namespace
