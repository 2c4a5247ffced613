// The viewer: pages, and its "Stampa" and "Esporta PDF" through the scripted
// dialogs.
#include "ReportTestSupport.h"

#include "platform/errors/Error.h"
#include "platform/report/ReportViewer.h"
#include "platform/ui/ScriptedMessageService.h"
#include "tests/support/TempDirTest.h"

#include <QAction>
#include <QFile>
#include <QLabel>

using namespace reporttest;
using platform::report::Report;
using platform::report::ReportViewer;
using platform::ui::ShownItem;

namespace {

// Builds Prova.mdb straight into the scratch folder. messages answers the viewer's dialogs from a
// script and records each one in shown().
class ReportViewerTest : public TempDirTest {
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        data = buildDatabase(fixtureDescriptions(), path(), QStringLiteral("Prova.mdb"));
    }

    // Returns a new Report on each call, pointing at the built database and carrying the title
    // that the print and PDF tests look for.
    Report report() const
    {
        Report r(fixtureTemplate(QStringLiteral("prova.rpt")));
        r.setDataFile(data);
        r.setTitle(QStringLiteral("Dichiarazione di vincita"));
        return r;
    }

    QString position(const ReportViewer& viewer) const
    {
        // The page indicator is found by its object name "Pagina".
        return viewer.findChild<QLabel*>(QStringLiteral("Pagina"))->text();
    }

    QString data;
    platform::ui::ScopedScriptedMessages messages;
};

// prova.rpt over this data lays out as 2 pages. setCurrentPage(5) lands on the last page, and
// moving between pages shows nothing.
TEST_F(ReportViewerTest, ShowsThePagesAndMovesBetweenThem)
{
    ReportViewer viewer;
    viewer.resize(900, 700);
    viewer.setReport(report());
    EXPECT_EQ(viewer.pageCount(), 2);
    EXPECT_EQ(position(viewer), u"Pagina 1 di 2");
    viewer.setCurrentPage(5);
    EXPECT_EQ(viewer.currentPage(), 2);
    EXPECT_EQ(position(viewer), u"Pagina 2 di 2");
    EXPECT_TRUE(messages->shown().isEmpty());
}

TEST_F(ReportViewerTest, ExportsThePdfTheOperatorNames)
{
    ReportViewer viewer;
    viewer.setReport(report());
    // The answer has no ".pdf", and the test expects the file at copia.pdf.
    messages->answerFile(path(QStringLiteral("copia")));
    viewer.findChild<QAction*>(QStringLiteral("EsportaPdf"))->trigger();

    ASSERT_EQ(messages->shown().size(), 1);
    EXPECT_EQ(messages->shown().first().kind, ShownItem::File);
    EXPECT_TRUE(messages->shown().first().request.save);
    EXPECT_EQ(pdfPages(path(QStringLiteral("copia.pdf"))), 2);
    EXPECT_EQ(pdfTitle(path(QStringLiteral("copia.pdf"))), u"Dichiarazione di vincita");

    // No scripted answer is left, so this dialog counts as cancelled: shown() grows by that one
    // request and no box follows.
    viewer.exportPdf(); // cancelled: nothing written, nothing said
    EXPECT_EQ(messages->shown().size(), 2);
}

TEST_F(ReportViewerTest, AnExportThatFailsIsOneBoxNamingTheFile)
{
    writeFile(QStringLiteral("export"), "un file al posto della cartella");
    ReportViewer viewer;
    viewer.setReport(report());
    const QString target = path(QStringLiteral("export/copia.pdf"));
    messages->answerFile(target);
    viewer.exportPdf();
    const QStringList boxes = messages->shownTexts();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes.first().contains(target)) << boxes.first().toStdString();
}

TEST_F(ReportViewerTest, PrintsOnThePrinterTheDialogSetsUp)
{
    ReportViewer viewer;
    viewer.setReport(report());
    // This first request has no scripted answer and is cancelled. answerPrint then makes the next
    // request print into a PDF file. Both requests are recorded, and the first carries the report
    // title as its target.
    viewer.findChild<QAction*>(QStringLiteral("Stampa"))->trigger(); // cancelled
    messages->answerPrint(path(QStringLiteral("stampante.pdf")));
    viewer.print();

    ASSERT_EQ(messages->shown().size(), 2);
    EXPECT_EQ(messages->shown().at(0).kind, ShownItem::Print);
    EXPECT_EQ(messages->shown().at(0).target, u"Dichiarazione di vincita");
    EXPECT_EQ(pdfPages(path(QStringLiteral("stampante.pdf"))), 2);
    EXPECT_TRUE(pdfText(path(QStringLiteral("stampante.pdf"))).contains(QStringLiteral("1500,00")));
}

// A missing data file makes setReport throw. The viewer then holds no report and no pages, and
// Stampa is disabled.
TEST_F(ReportViewerTest, AReportThatCannotBeRenderedIsNotShown)
{
    Report r = report();
    r.setDataFile(path(QStringLiteral("manca.mdb")));
    ReportViewer viewer;
    EXPECT_THROW(viewer.setReport(r), platform::Error);
    EXPECT_FALSE(viewer.report().has_value());
    EXPECT_EQ(viewer.pageCount(), 0);
    EXPECT_FALSE(viewer.findChild<QAction*>(QStringLiteral("Stampa"))->isEnabled());
}

// 200 header paragraphs are taller than a page, so layout fails. The error names the template and
// "intestazione", the viewer holds no report, Esporta PDF stays disabled, and no box is shown
// because the caller receives the exception.
TEST_F(ReportViewerTest, PagesThatCannotBeLaidOutAreNotShown)
{
    const QString tall = writeFile(QStringLiteral("alto.rpt"), QByteArray(R"(<report version="1">
  <header><![CDATA[)") + QByteArray("<p>riga</p>").repeated(200) + R"(]]></header>
  <body><![CDATA[<p>corpo</p>]]></body>
</report>)");
    ReportViewer viewer;
    try {
        viewer.setReport(Report(tall));
        FAIL() << "shown";
    } catch (const platform::Error& e) {
        EXPECT_TRUE(e.description().contains(tall)) << e.description().toStdString();
        EXPECT_TRUE(e.description().contains(QStringLiteral("intestazione"))) << e.description().toStdString();
    }
    EXPECT_FALSE(viewer.report().has_value());
    EXPECT_FALSE(viewer.findChild<QAction*>(QStringLiteral("EsportaPdf"))->isEnabled());
    EXPECT_TRUE(messages->shown().isEmpty());
}

} // namespace
