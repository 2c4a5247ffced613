// The upgrader's window: caption and the one progress bar, and a run from it.
#include "tools/schemaupgrade/Frm_AggVersionedb.h"

#include "tools/schemaupgrade/tests/TestInstallation.h"

#include "tests/support/JobWatch.h"
#include "tests/support/Shots.h"
#include "tests/support/TempDirTest.h"

#include <QApplication>
#include <QFile>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

// Parses a folder,company argument and checks that the caption joins the company code with the
// build's three version numbers.
TEST(WindowTest, CaptionNamesTheCompanyAndTheVersion)
{
    schemora::Frm_AggVersionedb window(*schemora::CommandLine::parse(QStringLiteral("/srv/sala,ABC")));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Aggiornamento in corso  - Azienda:ABC  - Ver %1.%2.%3")
                                          .arg(BRX_VERSION_MAJOR).arg(BRX_VERSION_MINOR).arg(BRX_VERSION_PATCH));
    auto* bar = window.findChild<QProgressBar*>(QStringLiteral("ProgressBar1"));
    ASSERT_NE(bar, nullptr);
    // 7875 x 555 twips, the whole client area
    EXPECT_EQ(bar->geometry(), QRect(0, 0, 525, 37));
    EXPECT_EQ(window.size(), QSize(525, 37));
    // The bar runs from 0 to 100, so any value above 0 after a run means the run moved it.
    EXPECT_EQ(bar->maximum(), 100);
}

namespace {

// Each test gets a fresh temporary folder through path().
class WindowRunTest : public TempDirTest {};

// The demo company upgraded from the window as Schemora shows it: a long job over
// the window says which company, both bars move, clicks elsewhere are refused.
TEST_F(WindowRunTest, TheRunSaysWhichCompanyItUpgradesAndRefusesClicksElsewhere)
{
    // The shipped files replace the fixture's, so the run upgrades a real demo company.
    TestInstallation installation(path(QStringLiteral("sala")));
    QString failure;
    ASSERT_TRUE(installation.takeShippedDemo(&failure)) << failure.toStdString();
    schemora::Frm_AggVersionedb window(*schemora::CommandLine::parse(installation.folder() + QStringLiteral(",DEMO")));
    // A second window beside the upgrader, at x 600, receives the clicks sent during the run.
    OtherWindow other;
    other.move(600, 0);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
    JobWatch watch;
    watch.clickOn(&other);
    // Every job text matches, so the callback saves a picture of the job window each time a text
    // is seen.
    watch.atText([](const QString&) { return true; }, [this](QWidget* job) {
        job->grab().save(shotFile(path(QStringLiteral("shots")), QStringLiteral("schemora-run.png")));
    });
    // The spy is attached before show(), so a finished signal emitted during the run is not
    // missed.
    QSignalSpy finished(&window, &schemora::Frm_AggVersionedb::finished);

    window.show();
    // Fails if the run takes longer than 120 seconds.
    ASSERT_TRUE(finished.wait(120000));

    EXPECT_EQ(watch.mainTexts(), QStringList{QStringLiteral("Aggiornamento ditta DEMO")});
    EXPECT_GT(watch.paints(), 1) << "the window did not repaint during the run";
    // Pending events are delivered before the clicks are counted, so a click held in the queue
    // during the run reaches other and fails the check.
    QCoreApplication::processEvents();
    EXPECT_GT(watch.clicksSent(), 0);
    EXPECT_EQ(other.clicks(), 0) << "a click on another window got through, or was queued for later";
    EXPECT_GT(window.findChild<QProgressBar*>(QStringLiteral("ProgressBar1"))->value(), 0)
        << "the window's own bar did not follow the run";
    auto demo = installation.open(QStringLiteral("database/Demo.mdb"));
    EXPECT_GT(demo->prepareNative(QStringLiteral("SELECT count(*) FROM ModelliApparecchi")).rows().value(0).value(0).toInt(), 0)
        << "the run did not copy the reference data";
    EXPECT_FALSE(QApplication::overrideCursor()) << "the wait cursor stayed on";
}

} // namespace
