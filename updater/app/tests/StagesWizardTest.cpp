// The wizard running the update stages against the test server: the progress page
// shows the run, the last page lists the companies, "Fine" ends the program with 0.
#include "platform/components/ComponentRegistry.h"
#include "platform/settings/Settings.h"
#include "updater/app/FrmAggiornamento.h"
#include "updater/app/StagesUpdateRun.h"
#include "updater/app/tests/TidewellFixture.h"
#include "updater/stages/tests/TestRelease.h"
#include "updater/stages/tests/TestServer.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTemporaryDir>

using tidewell::FrmAggiornamento;
using namespace stagestest;

namespace {

// Each test gets its own folder under the test server's www root. The installation is pointed at
// that folder and at the release key, and the host library is registered so the finish can list
// the companies.
class StagesWizardTest : public TidewellTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(TidewellTest::SetUp());
        ASSERT_NO_FATAL_FAILURE(openDatabases());
        // httpBase() and httpPort() come from the script-started server; without them there is
        // nothing to download from.
        ASSERT_FALSE(httpBase().isEmpty()) << "BRX_HTTP_BASE is not set: run the tests with scripts/test.sh";
        // The XXXXXX template gives each test a unique folder, and its last path component becomes
        // the server path in the Server setting.
        space = std::make_unique<QTemporaryDir>(httpBase() + QStringLiteral("/www/wizard-XXXXXX"));
        ASSERT_TRUE(space->isValid());
        platform::settings::InstallationSettings settings(folder);
        settings.setValue(QStringLiteral("Tidewell"), QStringLiteral("Server"),
                          QStringLiteral("127.0.0.1:%1/%2").arg(httpPort()).arg(QFileInfo(space->path()).fileName()));
        settings.setValue(QStringLiteral("Tidewell"), QStringLiteral("ChiavePubblica"), releaseKey().publicKey);
        // The finish lists the companies through the host object.
        // The registry names libraries of its own bin/ only.
        const QString library = folder + QStringLiteral("bin/BrixoApplicazione.so");
        QDir().mkpath(folder + QStringLiteral("bin"));
        // QFile::copy does not overwrite an existing file, so any earlier library is removed
        // first.
        QFile::remove(library);
        QFile::copy(QStringLiteral(BRX_HOST_LIBRARY), library);
        platform::components::ComponentRegistry(folder + QStringLiteral("bin")).add(
            {QStringLiteral("BrixoApplicazione.Applicazione")}, library);
    }

    // timeoutTicks: the silent ticks after which a download stops.
    std::unique_ptr<FrmAggiornamento> wizardWithStages(int timeoutTicks = 60)
    {
        // Downloads run on shortened timings: secondMs is 40 and timeoutTicks is taken from the
        // argument.
        auto run = std::make_unique<tidewell::StagesUpdateRun>(state);
        updater::stages::DownloadTimings timings;
        timings.secondMs = 40;
        timings.timeoutTicks = timeoutTicks;
        run->setTimings(timings);
        auto wizard = std::make_unique<FrmAggiornamento>(state, std::move(run));
        // The wizard is shown before it is returned, so modal dialogs opened from its buttons have
        // a visible parent and the visibility checks mean something.
        wizard->show();
        return wizard;
    }

    // Looks up a child widget by object name; returns null when none matches.
    template <typename Widget>
    static Widget* child(FrmAggiornamento& wizard, const char* name)
    {
        return wizard.findChild<Widget*>(QLatin1String(name));
    }

    std::unique_ptr<QTemporaryDir> space;
};

TEST_F(StagesWizardTest, FromTheProgressPageToFine)
{
    // a.dll starts with old content, so reading "nuova a" afterwards proves the stage installed
    // the new file.
    QFile old(folder + QStringLiteral("bin/a.dll"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("vecchia");
    old.close();
    TestRelease release(space->path(), path(QStringLiteral("scratch")), releaseKey().privatePem);
    release.publish({release.add({QStringLiteral("\\bin\\a.dll"), "nuova a", kReleaseTime, 0644}),
                     release.add({QStringLiteral("\\bin\\Tidewell.exe"), "programma", kReleaseTime, 0755})},
                    1);

    auto wizard = wizardWithStages();
    passTheGate(*wizard);
    // waitUntil polls until the wizard reaches page 3. By then the phase is 2, the button reads
    // "Fine" and the progress bar is full.
    ASSERT_TRUE(waitUntil([&] { return wizard->page() == 3; }));
    EXPECT_EQ(wizard->phase(), 2);
    EXPECT_EQ(child<QPushButton>(*wizard, "CmdAvanti")->text(), QStringLiteral("Fine"));
    EXPECT_TRUE(child<QLabel>(*wizard, "Ls1_3")->font().bold());
    EXPECT_EQ(child<QLabel>(*wizard, "Ls1_2")->text(), QStringLiteral("Scaricamento In corso: 2 di 2"));
    EXPECT_EQ(child<QGroupBox>(*wizard, "FProgress")->title(), QStringLiteral("\\bin\\Tidewell.exe"));
    EXPECT_EQ(child<QGroupBox>(*wizard, "Frame1")->title(), QStringLiteral("Avanzamento globale aggiornamenti"));
    EXPECT_EQ(child<QLabel>(*wizard, "lblTaille")->text().isEmpty(), false);
    const QProgressBar* bar = child<QProgressBar>(*wizard, "Bar1");
    EXPECT_EQ(bar->value(), bar->maximum());
    QFile installed(folder + QStringLiteral("bin/a.dll"));
    ASSERT_TRUE(installed.open(QIODevice::ReadOnly));
    EXPECT_EQ(installed.readAll(), QByteArray("nuova a"));
    // The archive of the program itself is expected to remain in temp, while a.dll has been
    // installed into bin.
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("temp/Tidewell.exe.zip")));
    // While the run is open the Tidewell table holds one row, and after Fine it is empty.
    EXPECT_EQ(runRows().size(), 1);

    // Fine ends the program with code 0, which the fixture records in endedWith. The company list
    // then shows the single DEMO company from the host object.
    wizard->CmdAvanti_Click();
    EXPECT_EQ(endedWith, QList<int>{0});
    const QComboBox* companies = child<QComboBox>(*wizard, "CmbAzienda");
    ASSERT_EQ(companies->count(), 1);
    EXPECT_EQ(companies->itemText(0), QStringLiteral("DEMO"));
    EXPECT_TRUE(runRows().isEmpty());
    EXPECT_TRUE(boxes->shown().isEmpty()) << boxLines(*boxes).join(QLatin1Char('\n')).toStdString();
}

// Next on the progress page while an archive is still arriving leads to the last
// page and leaves the run going; "Fine" there ends the program at once, whatever is
// still running: the archive in flight leaves nothing, what arrived stays installed.
TEST_F(StagesWizardTest, FinePressedWhileAnArchiveIsArrivingEndsTheProgramAndDropsIt)
{
    for (const auto& [file, content] : {std::pair{"bin/a.dll", "vecchia a"}, std::pair{"bin/z.dll", "vecchia z"}}) {
        QFile old(folder + QLatin1String(file));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly | QIODevice::Truncate));
        old.write(content);
    }
    // Random bytes barely compress, so the z.dll archive stays large. The fixed seed 38 gives the
    // same content on every run.
    QByteArray large(200000, Qt::Uninitialized);
    QRandomGenerator generator(38);
    for (char& byte : large)
        byte = char(generator.bounded(256));
    TestRelease release(space->path(), path(QStringLiteral("scratch")), releaseKey().privatePem);
    release.publish({release.add({QStringLiteral("\\bin\\a.dll"), "nuova a", kReleaseTime, 0644}),
                     release.add({QStringLiteral("\\bin\\z.dll"), large, kReleaseTime, 0644})},
                    1);
    // The fault file in the published folder names the z.dll archive for a stall on the test
    // server.
    QFile faults(space->path() + QStringLiteral("/.faults.json"));
    ASSERT_TRUE(faults.open(QIODevice::WriteOnly));
    faults.write(R"({"varello/bin/z.dll.zip": {"stall": 1000}})");
    faults.close();

    // Patient enough that the stalled archive is still on its way at the press.
    auto wizard = wizardWithStages(1500);
    passTheGate(*wizard);
    const QString inFlight = folder + QStringLiteral("temp/z.dll.zip.part");
    // Waits until at least 1000 bytes of the .part file exist, so the archive is surely
    // mid-transfer when Next is pressed.
    ASSERT_TRUE(waitUntil([&] { return QFileInfo(inFlight).size() >= 1000; }));

    wizard->CmdAvanti_Click();
    ASSERT_EQ(wizard->page(), 3);
    QPushButton* avanti = child<QPushButton>(*wizard, "CmdAvanti");
    ASSERT_EQ(avanti->text(), QStringLiteral("Fine"));
    EXPECT_TRUE(QFileInfo::exists(inFlight)) << "Next stopped the run";
    EXPECT_TRUE(endedWith.isEmpty());

    // This second press, now on Fine, ends with 0. It removes both the partial and the complete
    // z.dll archive, while a.dll, which arrived first, stays updated and z.dll keeps its old
    // content.
    avanti->click();
    EXPECT_EQ(endedWith, QList<int>{0});
    EXPECT_FALSE(QFileInfo::exists(inFlight));
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("temp/z.dll.zip")));
    for (const auto& [file, content] : {std::pair{"bin/a.dll", "nuova a"}, std::pair{"bin/z.dll", "vecchia z"}}) {
        QFile installed(folder + QLatin1String(file));
        ASSERT_TRUE(installed.open(QIODevice::ReadOnly)) << file;
        EXPECT_EQ(installed.readAll(), QByteArray(content)) << file;
    }
    const QComboBox* companies = child<QComboBox>(*wizard, "CmbAzienda");
    ASSERT_EQ(companies->count(), 1);
    EXPECT_EQ(companies->itemText(0), QStringLiteral("DEMO"));
    EXPECT_TRUE(runRows().isEmpty());
    EXPECT_TRUE(boxes->shown().isEmpty()) << boxLines(*boxes).join(QLatin1Char('\n')).toStdString();
}

TEST_F(StagesWizardTest, AggiornaDatabaseWithoutAHostObjectShowsABox)
{
    // Removing the component registry drops the registration made in SetUp, so no host object can
    // be created. CmdAggiorna_Click must show one box whose text contains "429" and must not end
    // the program.
    QFile::remove(folder + QStringLiteral("bin/Componenti.reg"));
    auto wizard = wizardWithStages();
    wizard->CmdAggiorna_Click();
    ASSERT_EQ(boxes->shown().size(), 1);
    EXPECT_TRUE(boxes->shown().at(0).message.text.contains(QLatin1String("429")));
    EXPECT_TRUE(endedWith.isEmpty());
}

} // namespace
