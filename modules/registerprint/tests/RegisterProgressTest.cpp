// The register of 10,000 winnings as the hall's staff sees it: the window says
// what is being done and which page is being written, clicks elsewhere are
// refused, and "Interrompi" stops before the file is written or the preview shown.
#include "RegisterFixture.h"

#include "modules/registerprint/FrmStampaCassa.h"
#include "platform/db/BatchInsert.h"
#include "platform/db/Connection.h"
#include "tests/support/JobWatch.h"
#include "tests/support/Shots.h"

#include <QDir>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

namespace {

// Fixture for the progress tests: the base fixture's company plus 10,000 February winnings, an
// OtherWindow, and a JobWatch aimed at it. The tests check what the job window shows and that
// clicks on the other window are refused.
class RegisterProgressTest : public RegisterTest {
protected:
    void SetUp() override
    {
        // The base SetUp builds the host and its company database, so it has to run before
        // host->database() is used below.
        RegisterTest::SetUp();
        // Ids run from 100 to 10099, and every row is customer 1-1 on 10 February 2024, one second
        // apart. The last row is at 02:46:39, so all of them stay on that day, inside the window's
        // default period of 1 to 29 February.
        QList<QVariantList> rows;
        for (int i = 0; i < 10000; ++i)
            rows << QVariantList{100 + i, QStringLiteral("1-1"), QStringLiteral("T-%1").arg(i),
                                 QDateTime(QDate(2024, 2, 10), QTime(0, 0).addSecs(i)), QStringLiteral("1000.25"),
                                 QStringLiteral("0.10"), false, QStringLiteral("Assegno")};
        platform::db::Connection& company = host->database(fixture::FixtureHost::Db::Ditta);
        // The 10,000 inserts go in one transaction, and it is committed before any window reads
        // the table.
        platform::db::Transaction transaction(company);
        platform::db::insertRows(company, QStringLiteral("ClientiTeste"),
                                 {QStringLiteral("id"), QStringLiteral("CodCliente"), QStringLiteral("IdTiket"),
                                  QStringLiteral("DataOperazione"), QStringLiteral("Vincita"),
                                  QStringLiteral("Detrazione"), QStringLiteral("Inviato"),
                                  QStringLiteral("TipoPagamento")},
                                 rows);
        transaction.commit();

        // Clicks can only land on a window that has been exposed. After this, watch aims its
        // clicks at other, and the tests compare watch.clicksSent() with other.clicks().
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
        watch.clickOn(&other);
    }

    // Hidden files are listed too, so a hidden file left in export/pdf still counts.
    QStringList pdfFiles() const
    {
        return QDir(percorso() + QStringLiteral("export/pdf")).entryList(QDir::Files | QDir::Hidden);
    }
    // Only exact page labels match: "Pagina 2 di 37" counts, while "Pagina 2" or "Preparazione dei
    // dati del registro" do not.
    QStringList pageTexts() const
    {
        return watch.mainTexts().filter(QRegularExpression(QStringLiteral("^Pagina [0-9]+ di [0-9]+$")));
    }

    OtherWindow other;
    JobWatch watch;
};

TEST_F(RegisterProgressTest, ThePdfShowsItsPagesWhileItIsWritten)
{
    auto& w = window();
    w.show();
    // The prefix "Pagina 2" also matches "Pagina 20 di …", so the grab is taken whenever such a
    // text shows.
    watch.atText([](const QString& text) { return text.startsWith(QLatin1String("Pagina 2")); }, [&](QWidget* job) {
        job->grab().save(shotFile(path(QStringLiteral("shots")), QStringLiteral("register-pages.png")));
    });
    // The checks below assume the PDF has already been written and opened when the click handler
    // returns.
    w.CmdPdf_Click();

    ASSERT_TRUE(boxes().isEmpty()) << boxes().join(u'\n').toStdString();
    ASSERT_EQ(pdfFiles().size(), 1);
    EXPECT_EQ(opened().size(), 1);
    // Two or more page labels mean the label changed while the file was being written, not only
    // once.
    EXPECT_GE(pageTexts().size(), 2) << watch.mainTexts().join(u'\n').toStdString();
    EXPECT_GT(watch.paints(), 2);
    // Clicks still queued are delivered first, so any that got through to other would be counted.
    QCoreApplication::processEvents();
    EXPECT_GT(watch.clicksSent(), 0);
    EXPECT_EQ(other.clicks(), 0);
}

// One export button and where its file lands. The handler is called through the member pointer,
// and folder is the subfolder of export/ that must hold exactly one file.
struct ExportCase {
    const char* name;
    void (torstampaa::FrmStampaCassa::*click)();
    const char* folder; // under export/
};

// Gives gtest the case's name for its failure messages.
void PrintTo(const ExportCase& c, std::ostream* os) { *os << c.name; }

class RegisterExportProgressTest : public RegisterProgressTest, public ::testing::WithParamInterface<ExportCase> {};

// Every export of the register is written beside its window, which says so.
TEST_P(RegisterExportProgressTest, TheExportSaysWhatItDoesAndRefusesClicksElsewhere)
{
    auto& w = window();
    w.show();
    // The screenshot of each format is taken when the layout step is shown, and it is named after
    // the case, e.g. "register-xlsx.png".
    watch.atText([](const QString& text) { return text == QLatin1String("Impaginazione del registro"); },
                 [&](QWidget* job) {
                     job->grab().save(shotFile(path(QStringLiteral("shots")),
                                               QStringLiteral("register-%1.png").arg(QLatin1String(GetParam().name))));
                 });
    (w.*GetParam().click)();

    ASSERT_TRUE(boxes().isEmpty()) << boxes().join(u'\n').toStdString();
    const QStringList files =
        QDir(percorso() + QStringLiteral("export/") + QLatin1String(GetParam().folder)).entryList(QDir::Files | QDir::Hidden);
    EXPECT_EQ(files.size(), 1) << files.join(u' ').toStdString();
    EXPECT_EQ(opened().size(), 1);
    // Together with the equality below, this requires every text the job window shows to be one of
    // these three steps.
    const QRegularExpression step(
        QStringLiteral("^(Preparazione dei dati del registro|Impaginazione del registro|Pagina [0-9]+ di [0-9]+)$"));
    EXPECT_FALSE(watch.mainTexts().isEmpty()) << "no progress window seen";
    EXPECT_EQ(watch.mainTexts().filter(step), watch.mainTexts());
    EXPECT_GT(watch.paints(), 1);
    QCoreApplication::processEvents();
    EXPECT_GT(watch.clicksSent(), 0);
    EXPECT_EQ(other.clicks(), 0);
}

// The xlsx case goes through CmdExportExcel_Click into export/Xls, the odt case through
// CmdXls_Click into export/Doc, and the pdf case through CmdPdf_Click into export/pdf.
INSTANTIATE_TEST_SUITE_P(
    Formats, RegisterExportProgressTest,
    ::testing::Values(ExportCase{"xlsx", &torstampaa::FrmStampaCassa::CmdExportExcel_Click, "Xls"},
                      ExportCase{"odt", &torstampaa::FrmStampaCassa::CmdXls_Click, "Doc"},
                      ExportCase{"pdf", &torstampaa::FrmStampaCassa::CmdPdf_Click, "pdf"}),
    [](const auto& param) { return std::string(param.param.name); });

// Interrompi is pressed at the first page label, which is after the data are ready but before the
// PDF exists. No file, no opened document and no box may follow, and CmdPdf must be enabled again.
TEST_F(RegisterProgressTest, InterrompiLeavesNoFile)
{
    auto& w = window();
    watch.stopWhen([](const QString& text) { return text.startsWith(QLatin1String("Pagina ")); });
    w.CmdPdf_Click();

    EXPECT_TRUE(watch.stopPressed());
    EXPECT_TRUE(pdfFiles().isEmpty()) << pdfFiles().join(u' ').toStdString();
    EXPECT_TRUE(opened().isEmpty());
    EXPECT_TRUE(boxes().isEmpty()) << boxes().join(u'\n').toStdString();
    EXPECT_TRUE(w.CmdPdf->isEnabled()) << "the window is usable again";
}

TEST_F(RegisterProgressTest, InterrompiWhileTheDataIsReadShowsNoPreview)
{
    auto& w = window();
    // Here the stop comes at the reading step, earlier than any page.
    watch.stopWhen([](const QString& text) { return text == QLatin1String("Lettura dei dati del registro"); });
    bool previewShown = false;
    // The probe polls every 20 ms during CmdStampa_Click's event loop. If a preview appears it is
    // recorded and closed, so a wrong preview fails the test instead of blocking it.
    QTimer probe;
    QObject::connect(&probe, &QTimer::timeout, [&] {
        if (w.anteprima()) {
            previewShown = true;
            w.anteprima()->close();
        }
    });
    probe.start(20);
    w.CmdStampa_Click();

    EXPECT_TRUE(watch.stopPressed());
    EXPECT_FALSE(previewShown);
    EXPECT_TRUE(boxes().isEmpty()) << boxes().join(u'\n').toStdString();
}

} // namespace
