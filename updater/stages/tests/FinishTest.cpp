// "Fine": the update batch, the companies' upgrades, the run rows and the report.
#include "updater/stages/tests/UpdateTest.h"

#include "platform/components/ComponentRegistry.h"
#include "platform/db/Recordset.h"
#include "platform/host/tests/InstallationCopy.h"
#include "tests/support/JobWatch.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/Shots.h"
#include "tests/support/StubRuns.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTest>

using namespace updater::stages;
using namespace stagestest;

namespace {

class FinishTest : public UpdateTest {
protected:
    void SetUp() override
    {
        // ASSERT_NO_FATAL_FAILURE stops this set-up when the base set-up has already failed, so
        // nothing below runs on a half-made installation folder.
        ASSERT_NO_FATAL_FAILURE(UpdateTest::SetUp());
        const QString bin = folder + QStringLiteral("bin/");
        // The registry names libraries of its own bin/ only.
        hosttest::copyFile(testBinDir() + QStringLiteral("/BrixoApplicazione.so"), bin + QStringLiteral("BrixoApplicazione.so"));
        // The component is registered in the registry of the installation's own bin/ folder,
        // against the library copied there just above.
        platform::components::ComponentRegistry(bin).add({QStringLiteral("BrixoApplicazione.Applicazione")},
                                                         bin + QStringLiteral("BrixoApplicazione.so"));
        // The stub program takes the place of Schemora. Each of its runs is written to runsFile
        // through BRX_STUB_ARGS_FILE, which the stubRecords member sets.
        hosttest::copyFile(QStringLiteral(BRX_STUB_PROGRAM), bin + QStringLiteral("Schemora"));
        auto suite = hosttest::openAccess(folder + QStringLiteral("Parametri/Brixola.mdb"));
        // Two companies are added to the suite's aziende table. The tests below count three
        // companies, so the base suite already holds one.
        for (const char* code : {"ALFA", "BETA"})
            suite->execute(QStringLiteral("insert into aziende (CodiceAzienda, NomeEsteso) values (?, ?)"),
                           {QLatin1String(code), QLatin1String(code)});
    }
    // Reads the company codes in the order the recordset returns them. The tests compare this same
    // order with the view's list and with the order of the upgrade runs.
    QStringList companies() const
    {
        QStringList codes;
        auto rows = hosttest::openAccess(folder + QStringLiteral("Parametri/Brixola.mdb"))
                        ->openRecordset(QStringLiteral("select * from aziende"));
        for (; !rows->eof(); rows->moveNext())
            codes << rows->value(QStringLiteral("CodiceAzienda")).toString();
        return codes;
    }
    // Each ReleaseFile is added to the release, which returns its list line. All the lines are
    // then published together, so a test's files belong to a single release.
    void publish(const QList<ReleaseFile>& files)
    {
        TestRelease r = release();
        QStringList lines;
        for (const ReleaseFile& file : files)
            lines << r.add(file);
        r.publish(lines, 1);
    }
    QByteArray batchText() const
    {
        QFile batch(folder + QStringLiteral("temp/aggiorna.bat"));
        // A marker text is returned when the batch cannot be opened. An absent file then fails a
        // comparison instead of matching empty content.
        return batch.open(QIODevice::ReadOnly) ? batch.readAll() : QByteArray("(unreadable)");
    }
    QStringList batchesInTemp() const
    {
        // Only files matching *.bat in temp/ are listed. Other leftovers there do not affect the
        // batch checks.
        return QDir(folder + QStringLiteral("temp")).entryList({QStringLiteral("*.bat")}, QDir::Files);
    }

    // Members are initialised in declaration order, so runsFile already holds its path when
    // stubRecords puts it into the environment.
    const QString runsFile = path(QStringLiteral("schemora.runs"));
    // The variable stays set for the fixture's whole life. Every stub run in a test is therefore
    // recorded, including those that finish after the test body has returned from Fine.
    ScopedEnv stubRecords{"BRX_STUB_ARGS_FILE", runsFile};
};

// Publishing StrutturaBase.mdb is what sets flags.structure. Fine then hands every company to
// Schemora, one after another.
TEST_F(FinishTest, TheStructureDatabaseUpgradesEveryCompanyInTurn)
{
    publish({{QStringLiteral("\\Parametri\\StrutturaBase.mdb"), "struttura nuova", kReleaseTime, 0644}});
    ASSERT_TRUE(runUpdate());
    ASSERT_TRUE(flags.structure);
    run->Fine();

    const QStringList codes = companies();
    // Asserting three codes first keeps the expected run list below from being built on the wrong
    // company set.
    ASSERT_EQ(codes.size(), 3);
    EXPECT_EQ(view.companies, codes);
    // All three companies are selected, by the indices 0, 1 and 2.
    EXPECT_EQ(view.selectedCompanies, (QList<int>{0, 1, 2}));
    QList<QStringList> expected;
    for (const QString& code : codes)
        expected << QStringList{folder + u',' + code};
    // Waits up to 10000 ms for the three records and compares them in company order.
    EXPECT_EQ(waitForStubRuns(runsFile, 3, 10000), expected);
    EXPECT_EQ(view.runDescription, QStringLiteral("Aggiornamento database in corso"));
    EXPECT_EQ(view.runRowDeletions, 1);
    EXPECT_TRUE(view.ended);
    // An empty box list shows that every run returned success; a failed company would be named in
    // a box.
    EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join(u'\n').toStdString();
}

// A company Schemora did not bring up (its exit code) is named in a box once
// every company has had its turn.
TEST_F(FinishTest, CompaniesSchemoraDidNotBringUpAreNamed)
{
    // Every stub run exits with code 2, so each company counts as not brought up.
    const ScopedEnv failed("BRX_STUB_EXIT_CODE", "2");
    // The flag is set directly, without publishing anything, so the button goes straight to the
    // company loop.
    flags.structure = true;
    run->CmdAggiorna_Click();
    const QStringList codes = companies();
    // The box is checked only once a run has been recorded for each company, since it comes after
    // the last one.
    EXPECT_EQ(waitForStubRuns(runsFile, int(codes.size()), 10000).size(), codes.size());
    // A single box gathers all the failures; there is not one box per company.
    ASSERT_EQ(boxTexts().size(), 1) << boxTexts().join(u'\n').toStdString();
    EXPECT_TRUE(boxTexts().at(0).startsWith(QStringLiteral("Aggiornamento dei database non riuscito per:")));
    for (const QString& code : codes)
        EXPECT_TRUE(boxTexts().at(0).contains(QStringLiteral("Ditta %1: struttura aggiornata solo in parte").arg(code)))
            << boxTexts().at(0).toStdString();
}

TEST_F(FinishTest, WithoutTheStructureTheCompaniesAreOnlyListed)
{
    publish({{QStringLiteral("\\bin\\a.dll"), "a", kReleaseTime, 0644}});
    ASSERT_TRUE(runUpdate());
    run->Fine();
    EXPECT_EQ(view.companies, companies());
    // No structure means Schemora is never started, so the stub never creates its records file.
    EXPECT_FALSE(QFileInfo::exists(runsFile));
    EXPECT_TRUE(view.ended);
}

TEST_F(FinishTest, EachAggiornaDatabaseRunsTheUpgradesAgain)
{
    flags.structure = true;
    run->CmdAggiorna_Click();
    run->CmdAggiorna_Click();
    // Each click runs all three companies, so two clicks give 3 × 2 = 6 records.
    EXPECT_EQ(waitForStubRuns(runsFile, 6, 10000).size(), 6);
    // The button runs the upgrades without ending the wizard; only Fine sets ended.
    EXPECT_FALSE(view.ended);
}

TEST_F(FinishTest, TheCompanyLoopShowsEachCompanyAndRefusesClicksElsewhere)
{
    // Each stub run sleeps 1500 ms, which keeps the loop busy long enough for the watch to act
    // during it.
    const ScopedEnv slow("BRX_STUB_SLEEP_MS", "1500");
    flags.structure = true;
    OtherWindow other;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
    JobWatch watch;
    // The watch clicks on another exposed window while the job runs. Those clicks must not reach
    // it.
    watch.clickOn(&other);
    // A picture of the job window is saved when its text shows the second of the three companies.
    watch.atText([](const QString& text) { return text.contains(QLatin1String("(2 di 3)")); }, [&](QWidget* job) {
        job->grab().save(shotFile(path(QStringLiteral("shots")), QStringLiteral("tidewell-companies.png")));
    });

    run->CmdAggiorna_Click();

    const QStringList codes = companies();
    ASSERT_EQ(codes.size(), 3);
    QStringList expected;
    for (int i = 0; i < 3; ++i)
        expected << QStringLiteral("Aggiornamento ditta %1 (%2 di 3)").arg(codes.at(i)).arg(i + 1);
    EXPECT_EQ(watch.mainTexts(), expected);
    // Only 100 ms are allowed here. All three records must already exist when the click returns,
    // which shows the loop waited for each upgrade.
    EXPECT_EQ(waitForStubRuns(runsFile, 3, 100).size(), 3) << "the loop went on before the upgrades ended";
    // More than two paints show the job window kept repainting while the loop ran.
    EXPECT_GT(watch.paints(), 2);
    // Pending events are delivered before the clicks are counted, so a click still queued would be
    // counted against the other window.
    QCoreApplication::processEvents();
    EXPECT_GT(watch.clicksSent(), 0);
    EXPECT_EQ(other.clicks(), 0);
}

TEST_F(FinishTest, AggiornaDatabaseThatFailsShowsABoxAndTheWindowStays)
{
    // Without Componenti.reg the component lookup fails, and the button's failure path runs.
    QFile::remove(folder + QStringLiteral("bin/Componenti.reg"));
    run->CmdAggiorna_Click();
    ASSERT_EQ(boxTexts().size(), 1);
    // The test expects the box text to contain the number 429.
    EXPECT_TRUE(boxTexts().at(0).contains(QLatin1String("429"))) << boxTexts().at(0).toStdString();
    // After the failure the wizard stays open and is not ended.
    EXPECT_FALSE(view.ended);
}

TEST_F(FinishTest, ABatchOfAVerifiedArchiveRunsAndRemovesEveryBatch)
{
    // The batch arrives in the release. Another batch is planted in temp/ next to it and is not in
    // the release.
    publish({{QStringLiteral("\\temp\\aggiorna.bat"), "touch marcatore\n", kReleaseTime, 0644}});
    writeFile(QStringLiteral("inst/temp/altro.bat"), "touch altro\n");
    ASSERT_TRUE(runUpdate());
    // The final copy leaves a file that already is in its place.
    ASSERT_EQ(batchesInTemp(), (QStringList{QStringLiteral("aggiorna.bat"), QStringLiteral("altro.bat")}));
    run->Fine();
    // The batch runs detached, so the test polls. The marker shows aggiorna.bat ran, and the empty
    // temp/ shows every batch was removed.
    EXPECT_TRUE(waitUntil([&] { return QFileInfo::exists(folder + QStringLiteral("marcatore")) && batchesInTemp().isEmpty(); }))
        << batchesInTemp().join(u' ').toStdString();
    // No "altro" file means the planted altro.bat was deleted without ever running.
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("altro")));
}

TEST_F(FinishTest, APlantedBatchNeverRuns)
{
    writeFile(QStringLiteral("inst/temp/aggiorna.bat"), "touch marcatore\n");
    publish({{QStringLiteral("\\bin\\a.dll"), "a", kReleaseTime, 0644}});
    ASSERT_TRUE(runUpdate());
    run->Fine();
    ASSERT_TRUE(view.ended) << "the finish has run to its end";
    // A batch is started only after the run's clean-up line is appended to it:
    // the file as planted proves it was never started.
    EXPECT_EQ(batchText(), QByteArray("touch marcatore\n"));
    // The planted batch is also left where it was.
    EXPECT_EQ(batchesInTemp(), QStringList{QStringLiteral("aggiorna.bat")});
}

TEST_F(FinishTest, ABatchChangedAfterItsArrivalNeverRuns)
{
    publish({{QStringLiteral("\\temp\\aggiorna.bat"), "touch marcatore\n", kReleaseTime, 0644}});
    ASSERT_TRUE(runUpdate());
    // The verified batch's content is replaced after it has arrived and before Fine.
    writeFile(QStringLiteral("inst/temp/aggiorna.bat"), "touch altro\n");
    run->Fine();
    ASSERT_TRUE(view.ended) << "the finish has run to its end";
    // The text is still exactly what was written, with no clean-up line appended, so the changed
    // batch was not started.
    EXPECT_EQ(batchText(), QByteArray("touch altro\n"));
}

TEST_F(FinishTest, AFailedInstallationShowsTheReportAndOpensTheErrorFile)
{
    // With allOk false, Fine takes the failed-installation path.
    flags.allOk = false;
    run->Fine();
    // Two items are shown, in order: the report box, then the error file opened as a document.
    ASSERT_EQ(messages->shown().size(), 2);
    const platform::ui::Message& report = messages->shown().at(0).message;
    EXPECT_EQ(report.title, QStringLiteral("Attenzione"));
    EXPECT_EQ(report.icon, platform::ui::Icon::Exclamation);
    // The report uses \r as its line break and puts the installation folder's temp/ path in the
    // middle.
    EXPECT_EQ(report.text, QStringLiteral("Attenzione!! durante il processo di aggiornamento alcuni file non sono stati "
                                          "aggiornati correttamente.\rNella cartella \r")
                               + folder + QStringLiteral("temp/ \rsono presenti i file zippati da aggiornare manualmente "
                                                         "utilizzando l'apposita utility dell'amministratore.\r\rPer "
                                                         "risolvere la problematica chiudere i programmi aperti e "
                                                         "ripetere la procedura di Tidewell."));
    EXPECT_EQ(messages->shown().at(1).kind, platform::ui::ShownItem::Document);
    EXPECT_EQ(messages->shown().at(1).target, folder + QStringLiteral("erroriAggiornamento.txt"));
    EXPECT_TRUE(view.ended);
}

// "Fine" pressed while an archive is still on its way: the program ends whatever is
// still running. What arrived whole stays installed and is finished (its batch and
// the companies' upgrades, once); the archive in flight leaves nothing behind.
TEST_F(FinishTest, FineWhileAnArchiveIsArrivingFinishesWhatArrivedAndDropsTheRest)
{
    writeFile(QStringLiteral("inst/bin/z.dll"), "vecchia z");
    // 200000 random bytes from the fixed seed 38 barely compress and are the same on every run.
    // The archive therefore stays large enough to be stopped part-way.
    QByteArray large(200000, Qt::Uninitialized);
    QRandomGenerator generator(38);
    for (char& byte : large)
        byte = char(generator.bounded(256));
    publish({{QStringLiteral("\\Parametri\\StrutturaBase.mdb"), "struttura nuova", kReleaseTime, 0644},
             {QStringLiteral("\\temp\\aggiorna.bat"), "touch marcatore\n", kReleaseTime, 0644},
             {QStringLiteral("\\bin\\z.dll"), large, kReleaseTime, 0644}});
    // The server sends the first 1000 bytes of z.dll.zip and then stalls.
    setFaults(QJsonObject{{QStringLiteral("varello/bin/z.dll.zip"), QJsonObject{{QStringLiteral("stall"), 1000}}}});

    // The stalled archive must still be on its way when "Fine" comes, however slow the machine.
    DownloadTimings patient = fastTimings();
    patient.timeoutTicks = 1500;
    run->setTimings(patient);
    // The run starts and returns at once; the download continues in the event loop, which
    // waitUntil keeps turning.
    run->AggiornaProgramma();
    const QString inFlight = folder + QStringLiteral("temp/z.dll.zip.part");
    // At least 1000 bytes in the .part file means the stalled archive is the one in flight.
    ASSERT_TRUE(waitUntil([&] { return QFileInfo(inFlight).size() >= 1000; }))
        << "the last archive never started arriving; requests: " << requestedPaths().join(u' ').toStdString();
    ASSERT_TRUE(run->isDownloading());
    ASSERT_TRUE(flags.structure) << "the structure database arrived before the press";
    // No move has happened yet, so any move seen later would come from the stopped run.
    ASSERT_EQ(view.moves, 0);

    run->Fine();

    EXPECT_TRUE(view.ended);
    EXPECT_FALSE(run->isDownloading());
    // The partial archive, any completed copy and the partial signature are all removed.
    EXPECT_FALSE(QFileInfo::exists(inFlight));
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("temp/z.dll.zip")));
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("temp/z.dll.zip.sig.part")));
    QFile untouched(folder + QStringLiteral("bin/z.dll"));
    ASSERT_TRUE(untouched.open(QIODevice::ReadOnly));
    // The old z.dll stays byte for byte, since its new archive never arrived.
    EXPECT_EQ(untouched.readAll(), QByteArray("vecchia z"));
    QFile structureFile(folder + QStringLiteral("Parametri/StrutturaBase.mdb"));
    ASSERT_TRUE(structureFile.open(QIODevice::ReadOnly));
    // The structure database that arrived before the press is installed.
    EXPECT_EQ(structureFile.readAll(), QByteArray("struttura nuova"));

    // The upgrades run inside the finish and are waited for: all of them are recorded now.
    QList<QStringList> upgrades;
    for (const QString& code : companies())
        upgrades << QStringList{folder + u',' + code};
    ASSERT_EQ(upgrades.size(), 3);
    // recordedStubRuns reads the records without waiting. That is enough because Fine returns only
    // after the upgrades.
    EXPECT_EQ(recordedStubRuns(runsFile), upgrades);
    EXPECT_EQ(view.runRowDeletions, 1);

    // The batch's own last line removes every batch: its end is observable.
    EXPECT_TRUE(waitUntil([&] { return QFileInfo::exists(folder + QStringLiteral("marcatore")) && batchesInTemp().isEmpty(); }))
        << batchesInTemp().join(u' ').toStdString();
    // The stopped run never reached its final copy, so it never moved the wizard on to a
    // second finish, and the stop is no failure to report.
    EXPECT_EQ(view.moves, 0);
    // Checked again after the batch wait: no second round of upgrades followed.
    EXPECT_EQ(recordedStubRuns(runsFile), upgrades);
    EXPECT_EQ(view.runRowDeletions, 1);
    EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join(u'\n').toStdString();
    // The archive was requested exactly once, so stopping did not lead to a retry.
    EXPECT_EQ(requestedPaths().count(QStringLiteral("varello/bin/z.dll.zip")), 1);
}

// The password box of an encrypted archive is modal: the wizard's "Fine" cannot be
// pressed while it is open, so the archive in hand is installed whole, the run goes
// on, and "Fine" afterwards ends it.
class PasswordBox : public platform::ui::ScriptedMessageService {
public:
    // Called each time the input box is shown, before the scripted service records the prompt.
    std::function<void()> shown;
    std::optional<QString> inputBox(const QString& prompt, const QString& title, const QString& defaultText,
                                    QWidget* parent) override
    {
        shown();
        // The base call keeps the scripted service's record of the prompt. Its answer is ignored,
        // and the fixed password is always returned.
        ScriptedMessageService::inputBox(prompt, title, defaultText, parent);
        return QStringLiteral("segreta");
    }
};

TEST_F(FinishTest, AnEncryptedArchiveIsInstalledWholeAndFineFollowsTheRun)
{
    writeFile(QStringLiteral("src/a.dll"), "cifrata");
    TestRelease r = release();
    // The archive for a.dll is built from src/ with arguments that protect it with the password
    // "segreta".
    r.addArchive(QStringLiteral("\\bin\\a.dll"), path(QStringLiteral("src")),
                 {QStringLiteral("-P"), QStringLiteral("segreta"), QStringLiteral("a.dll")});
    // The list line is written by hand. It gives size 7, the length of "cifrata", and the source
    // file's own modification time, so the extracted file matches the line.
    const QStringList lines{listLine(QStringLiteral("\\bin\\a.dll"), 7, QFileInfo(path(QStringLiteral("src/a.dll"))).lastModified().toSecsSinceEpoch()),
                            r.add({QStringLiteral("\\bin\\b.dll"), "b", kReleaseTime, 0644})};
    r.publish(lines, 1);
    auto hook = std::make_unique<PasswordBox>();
    int boxes = 0;
    // Counts the boxes, and checks that the wizard has not ended while a box is open.
    hook->shown = [&] {
        ++boxes;
        EXPECT_FALSE(view.ended);
    };
    // setService returns the service it replaces, which is put back right after the run.
    auto previous = platform::ui::setService(std::move(hook));
    ASSERT_TRUE(runUpdate());
    platform::ui::setService(std::move(previous));
    EXPECT_EQ(boxes, 1);
    EXPECT_FALSE(view.ended);

    QFile installed(folder + QStringLiteral("bin/a.dll"));
    ASSERT_TRUE(installed.open(QIODevice::ReadOnly));
    EXPECT_EQ(installed.readAll(), QByteArray("cifrata"));
    // b.dll, which follows a.dll, was requested, so the run went on past the box.
    EXPECT_TRUE(requestedPaths().contains(QStringLiteral("varello/bin/b.dll.zip")));
    run->Fine();
    EXPECT_TRUE(view.ended);
}

} // namespace
