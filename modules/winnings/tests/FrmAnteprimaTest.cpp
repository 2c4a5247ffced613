// The preview window: the author text, the data file it points the report at,
// and the close on the host's request.
#include "PrintFixture.h"

#include "modules/winnings/FrmAnteprima.h"
#include "modules/winnings/ModuloStampa.h"
#include "platform/errors/Error.h"
#include "platform/paths/Paths.h"
#include "platform/report/ReportViewer.h"
#include "platform/report/tests/ReportTestSupport.h"
#include "tests/support/Shots.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <QScreen>
#include <QTimer>

using platform::report::Report;
namespace ModuloStampa = torvincite::ModuloStampa;

namespace {

// Makes two copies of the print database whose rows carry different IdTiket values. The rendered
// text then shows which copy the report read.
class AnteprimaTest : public PrintTest {
protected:
    void SetUp() override
    {
        PrintTest::SetUp();
        // the scratch copy and the register's copy, told apart by their rows
        print->ApriTemporaneo(templateDatabase());
        // Every row of the scratch copy is marked 'DA-TEMP1'.
        print->workConnection().execute(QStringLiteral("UPDATE ClientiTeste SET IdTiket = 'DA-TEMP1'"));
        print->closeWorkConnection();
        const QString brixola = platform::paths::privateTempFolder(QStringLiteral("Brixola"));
        // QFile::copy does not overwrite, so a stampa.mdb already in the folder fails SetUp here
        // rather than leaving stale rows to be read.
        ASSERT_TRUE(QFile::copy(scratch() + QStringLiteral("/Prova.mdb"), brixola + QStringLiteral("/stampa.mdb")));
        auto copia = platform::db::Connection::open(QStringLiteral("Driver={Microsoft Access Driver (*.mdb)};Dbq=")
                                                    + brixola + QStringLiteral("/stampa.mdb"));
        // Marks the private-folder copy 'DA-BRIXOLA', which is what the file cases look for.
        copia->execute(QStringLiteral("UPDATE ClientiTeste SET IdTiket = 'DA-BRIXOLA'"));
    }

    Report report() const
    {
        Report r(percorso() + QStringLiteral("report/Prova.RPT"));
        r.setTitle(QStringLiteral("Dichiarazione"));
        return r;
    }

    static QString shownText(const torvincite::FrmAnteprima& window)
    {
        // Dereferences the viewer's optional report, so it may only be called after
        // AnteprimaReport has succeeded.
        return window.Report1->report()->text();
    }
};

TEST_F(AnteprimaTest, TheAuthorTextOfEachLibrary)
{
    // The same two values appear in opposite orders. The winnings form puts the company first and
    // upper-cases both, while the register puts the user first and keeps each value's own case.
    EXPECT_EQ(torvincite::testoAutore(*host, torvincite::AuthorForm::Winnings), u"SALA ROMA - MROSSI");
    EXPECT_EQ(torvincite::testoAutore(*host, torvincite::AuthorForm::Register), u"mrossi - SALA ROMA");
}

struct FileCase {
    const char* name;
    const char* file;
    const char* reads;
};

void PrintTo(const FileCase& c, std::ostream* os) { *os << c.name; }

class AnteprimaFile : public AnteprimaTest, public ::testing::WithParamInterface<FileCase> {};

TEST_P(AnteprimaFile, PointsTheReportAtTheCopyInTheBrixolaFolder)
{
    torvincite::FrmAnteprima window(*host);
    // Whatever folder the argument names, whether a Windows path or a bare file name, the report
    // reads the copy in the private temp folder. An empty name leaves the report on its template's
    // own database, the scratch copy.
    window.AnteprimaReport(report(), QString::fromUtf8(GetParam().file));
    const QString text = shownText(window);
    EXPECT_TRUE(text.contains(QString::fromUtf8(GetParam().reads))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("SALA ROMA - MROSSI - Pagina 1 di 1"))) << text.toStdString();
    // The one-row data fits a single page, matching the 'Pagina 1 di 1' footer.
    EXPECT_EQ(window.Report1->pageCount(), 1);
}

INSTANTIATE_TEST_SUITE_P(Stampe, AnteprimaFile,
                         ::testing::Values(FileCase{"WindowsPath", "c:\\temp1\\stampa.mdb", "DA-BRIXOLA"},
                                           FileCase{"NameAlone", "stampa.mdb", "DA-BRIXOLA"},
                                           FileCase{"EmptyKeepsTheTemplatesOwn", "", "DA-TEMP1"}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(AnteprimaTest, TheRegisterWritesTheOperatorFirst)
{
    torvincite::FrmAnteprima window(*host);
    window.AnteprimaReport(report(), QStringLiteral("c:\\temp\\Brixola\\stampa.mdb"), torvincite::AuthorForm::Register);
    EXPECT_TRUE(shownText(window).contains(QStringLiteral("mrossi - SALA ROMA - Pagina 1 di 1")));
}

TEST_F(AnteprimaTest, AReportThatCannotBeRenderedIsNotShown)
{
    torvincite::FrmAnteprima window(*host);
    // A data file that does not exist makes rendering throw, and afterwards the viewer holds no
    // report and the window stays hidden.
    EXPECT_THROW(window.AnteprimaReport(report(), QStringLiteral("c:\\temp1\\manca.mdb")), platform::Error);
    EXPECT_FALSE(window.Report1->report().has_value());
    EXPECT_FALSE(window.isVisible());
}

TEST_F(AnteprimaTest, TheWindowClosesAtTheTickAfterTheHostsRequest)
{
    torvincite::FrmAnteprima window(*host);
    EXPECT_EQ(window.windowTitle(), u"Anteprima");
    // The window polls the host's close request every three seconds.
    EXPECT_EQ(window.Timer1->interval(), 3000);
    window.AnteprimaReport(report(), QString());
    host->setChiudiFinestre(true);
    window.Timer1->start(0); // its next tick now rather than in three seconds
    bool safetyNet = false;
    // If no tick closes the window, this rejects it after 30 seconds so exec() still returns, and
    // safetyNet then fails the test.
    QTimer::singleShot(30000, &window, [&] {
        safetyNet = true;
        window.reject();
    });
    // Blocks until a tick sees the host's request and closes the window.
    window.exec();
    EXPECT_FALSE(safetyNet) << "the tick did not close the window";
    EXPECT_FALSE(window.Timer1->isActive());
}

TEST_F(AnteprimaTest, TheViewerFillsTheCentredWindow)
{
    torvincite::FrmAnteprima window(*host);
    window.AnteprimaReport(report(), QString());
    window.show();
    QCoreApplication::processEvents();
    // The viewer covers the window's whole client area.
    EXPECT_EQ(window.Report1->geometry(), window.rect());
    const QRect area = window.screen()->availableGeometry();
    // The tolerance is 2 px plus one for an odd frame width, since an odd width cannot be centred
    // exactly. For example, a width of 801 allows 3.
    EXPECT_LE(qAbs(window.frameGeometry().center().x() - area.center().x()), 2 + window.frameGeometry().width() % 2);
    window.close();
}

TEST_F(AnteprimaTest, UnderXvfbTheWindowShowsAPage)
{
    const QString picture = shotFile(path(), QStringLiteral("anteprima.png"));
    // The ANTEPRIMA_SHOT program runs on a 1024x768 Xvfb display with the company folder, the
    // report and the picture file to write as arguments.
    const reporttest::ProcessRun r =
        reporttest::runUnderXvfb(QStringLiteral("1024x768x24"), QStringLiteral(ANTEPRIMA_SHOT),
                                 {path(QStringLiteral("sala")), percorso() + QStringLiteral("report/Prova.RPT"), picture});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // on the halls' screen, with room for the title bar a window manager adds (40 px)
    const QRegularExpressionMatch window =
        QRegularExpression(QStringLiteral("window (\\d+)x(\\d+)\\+(-?\\d+)\\+(-?\\d+)")).match(r.out);
    ASSERT_TRUE(window.hasMatch()) << r.out.toStdString();
    // For example, 'window 800x600+112+64' gives a frame at (112, 64) that is 800 wide and 640
    // high once the title bar's 40 px are added.
    const QRect frame(window.captured(3).toInt(), window.captured(4).toInt(), window.captured(1).toInt(),
                      window.captured(2).toInt() + 40);
    EXPECT_TRUE(QRect(0, 0, 1024, 768).contains(frame)) << r.out.toStdString();

    // the page: white paper on the preview's grey, with dark text on it
    const reporttest::PageShades shades = reporttest::pageShades(picture);
    ASSERT_GT(shades.samples, 0);
    // At least a fifth of the samples must be white paper, and more than one in 2000 must be dark
    // text.
    EXPECT_GT(shades.white, shades.samples / 5);
    EXPECT_GT(shades.dark, shades.samples / 2000);
}

} // namespace
