// The active-session gate: the session list, its buttons, and the close test
// against other processes that hold the system database.
#include "platform/components/ComponentRegistry.h"
#include "platform/errors/Error.h"
#include "platform/host/tests/InstallationCopy.h"
#include "platform/systemdb/SystemLock.h"
#include "platform/ui/MessageService.h"
#include "updater/app/FrmAggiornamento.h"
#include "updater/app/FrmElencoUtenti.h"
#include "updater/app/PlaceholderUpdateRun.h"
#include "updater/app/tests/TidewellFixture.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTreeWidget>

using tidewell::FrmAggiornamento;
using tidewell::FrmElencoUtenti;

namespace {

// The title of the box the gate shows when the exclusive-use check fails.
const QString kInUseTitle = QStringLiteral("Il programma risulta in uso.");

// The expected box text. Its lines are separated by \r, and it ends with the path of the lock file
// that the other process holds.
QString inUseText(const QString& lockFile)
{
    return QStringLiteral("Attenzione!! Risulta ancora qualche sessione attiva.\rControllare le sessioni terminal "
                          "server e se presenti chiuderle. Verificare in gestione condivisioni sul server che non siano "
                          "rimasti appesi processi di Brixo sui vari pc della rete.\rDescrizione dell'errore nel "
                          "tentativo di accedere in modalità esclusiva al database\r\r3045 Impossibile utilizzare '")
        + lockFile + QStringLiteral("'; file già in uso.");
}

class TidewellGateTest : public TidewellTest {
protected:
    // Each test starts with the databases open and a shown wizard. The wizard runs
    // PlaceholderUpdateRun, so passing the gate moves pages without starting a real update.
    void SetUp() override
    {
        TidewellTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(openDatabases());
        auto wizard = std::make_unique<FrmAggiornamento>(state, std::make_unique<tidewell::PlaceholderUpdateRun>(state));
        wizard->show();
        m_wizard = std::move(wizard);
    }

    void TearDown() override
    {
        // The wizard is destroyed before the base teardown runs, while the fixture's databases
        // still exist.
        m_wizard.reset();
        TidewellTest::TearDown();
    }

    FrmAggiornamento& wizard() { return *m_wizard; }
    // The lock file of the system database, named in the in-use box.
    QString lockFile() const { return folder + QStringLiteral("Licenza.mdb.lock"); }

    static QString label(FrmElencoUtenti& gate)
    {
        return gate.findChild<QLabel*>(QStringLiteral("LabAttive"))->text();
    }
    static QTreeWidget* list(FrmElencoUtenti& gate) { return gate.findChild<QTreeWidget*>(QStringLiteral("ListaMacchine")); }
    static QPushButton* button(FrmElencoUtenti& gate, const char* name)
    {
        return gate.findChild<QPushButton*>(QLatin1String(name));
    }

    // Next on the welcome page; `drive` runs inside the gate's modal loop and must
    // close it. A gate left open ends the updater, so the test cannot hang.
    void throughTheGate(const std::function<void(FrmElencoUtenti&)>& drive)
    {
        // The check is queued with later() because the wizard's CmdAvanti_Click below only returns
        // once the gate's modal loop ends. The lambda is expected to run inside that loop.
        later([&] {
            auto* gate = qobject_cast<FrmElencoUtenti*>(QApplication::activeModalWidget());
            if (!gate) {
                ADD_FAILURE() << "no gate";
                return;
            }
            drive(*gate);
            // A gate that drive left open is closed with its own CmdAvanti_Click, which ends the
            // updater, so the modal loop still returns.
            if (gate->isVisible()) {
                ADD_FAILURE() << "the gate is still open";
                gate->CmdAvanti_Click();
            }
        });
        wizard().CmdAvanti_Click();
    }

    std::unique_ptr<FrmAggiornamento> m_wizard;
};

// Four sessions are added, three of them active. Only active rows are listed, and nothing is
// loaded until the first tick.
TEST_F(TidewellGateTest, ItOpensEmptyAndCountsWorkstationsWithoutRegardToCase)
{
    addSession(QStringLiteral("PC"));
    addSession(QStringLiteral("pc"));
    addSession(QStringLiteral("TS"));
    addSession(QStringLiteral("PC"), false);
    FrmElencoUtenti gate(state, &wizard());
    EXPECT_EQ(gate.windowTitle(), QStringLiteral(" ..:: Utenti Attivi::.."));
    EXPECT_EQ(label(gate), QStringLiteral("..."));
    EXPECT_EQ(list(gate)->topLevelItemCount(), 0);
    // The expected widths work out to 1700/15 = 113 and 1800/15 = 120.
    EXPECT_EQ(list(gate)->columnWidth(0), 1700 / 15);
    EXPECT_EQ(list(gate)->columnWidth(3), 1800 / 15);

    gate.Timer1_Timer();
    // The label counts "PC" kinds without regard to case, so PC and pc make the 2. The TS row
    // makes the 1.
    EXPECT_EQ(label(gate), QStringLiteral("2 TS:1"));
    ASSERT_EQ(list(gate)->topLevelItemCount(), 3);
    const QTreeWidgetItem* first = list(gate)->topLevelItem(0);
    EXPECT_EQ(first->text(0), QStringLiteral("ANNA"));
    EXPECT_EQ(first->text(1), QStringLiteral("10.0.0.7"));
    EXPECT_EQ(first->text(2), QString());
    EXPECT_EQ(first->text(3), QStringLiteral("PC#=> (cassa1)"));
    EXPECT_EQ(first->text(4), QStringLiteral("DEMO"));
}

TEST_F(TidewellGateTest, RowsWithNullsAreListedAndANullKindIsNoWorkstation)
{
    // A null kind and a null first column are still listed. The null-kind row counts in the TS
    // figure, and the PC row makes the first figure 1.
    addSession(std::nullopt, true, std::nullopt);
    addSession(QStringLiteral("PC"));
    FrmElencoUtenti gate(state, &wizard());
    gate.Timer1_Timer();
    EXPECT_EQ(label(gate), QStringLiteral("1 TS:1"));
    ASSERT_EQ(list(gate)->topLevelItemCount(), 2);
    EXPECT_EQ(list(gate)->topLevelItem(0)->text(0), QString());
    // The null kind leaves the kind column starting at "#=>".
    EXPECT_EQ(list(gate)->topLevelItem(0)->text(3), QStringLiteral("#=> (cassa1)"));
}

TEST_F(TidewellGateTest, MarkingSessionsClosedIsOfferedFromTheSixthTick)
{
    addSession(QStringLiteral("PC"));
    FrmElencoUtenti gate(state, &wizard());
    // The close button stays disabled for the first five ticks. The sixth tick enables it, and
    // ticks() then reports 6.
    for (int tick = 1; tick <= 5; ++tick) {
        gate.Timer1_Timer();
        EXPECT_FALSE(button(gate, "CmdChiudi")->isEnabled()) << "tick " << tick;
    }
    gate.Timer1_Timer();
    EXPECT_TRUE(button(gate, "CmdChiudi")->isEnabled());
    EXPECT_EQ(gate.ticks(), 6);
}

TEST_F(TidewellGateTest, TheSameNumberOfSessionsLeavesTheListAsItWas)
{
    addSession(QStringLiteral("PC"));
    FrmElencoUtenti gate(state, &wizard());
    gate.Timer1_Timer();
    // All sessions are marked closed and one new active one is added. The active count is still
    // one, so the second tick leaves the old list and label in place.
    sistema()->execute(QStringLiteral("update Connessioni set attiva=?"), {false});
    addSession(QStringLiteral("TS"), true, QStringLiteral("BRUNO"));
    gate.Timer1_Timer();
    EXPECT_EQ(list(gate)->topLevelItem(0)->text(0), QStringLiteral("ANNA"));
    EXPECT_EQ(label(gate), QStringLiteral("1 TS:0"));
}

TEST_F(TidewellGateTest, NoActiveSessionClosesTheGateAndTheWizardStartsTheRun)
{
    // The only session is inactive. One tick finds nothing active, passes the exclusive-use check,
    // closes the gate, and the wizard moves to page 2 with no box.
    addSession(QStringLiteral("PC"), false);
    throughTheGate([](FrmElencoUtenti& gate) { gate.Timer1_Timer(); });
    EXPECT_EQ(wizard().page(), 2);
    EXPECT_TRUE(boxes->shown().isEmpty()) << boxLines(*boxes).join(QLatin1Char('\n')).toStdString();
    // The system database is held again, and the run table open on it.
    ASSERT_NE(state.sistema, nullptr);
    ASSERT_NE(state.runTable, nullptr);
    EXPECT_EQ(state.runTable->recordCount(), 1);
    // The updater has reopened the system database, so an exclusive-use check from this process
    // now fails.
    EXPECT_THROW(platform::systemdb::SystemLock::checkExclusiveUse(folder + QStringLiteral("Licenza.mdb")),
                 platform::Error);
}

TEST_F(TidewellGateTest, ClosingTheSessionsMarksEveryActiveRowAndLetsTheWizardGoOn)
{
    addSession(QStringLiteral("PC"));
    addSession(QStringLiteral("TS"));
    // CmdChiudi marks every active row as closed and then lets the wizard go on, even with two
    // sessions active and no tick yet.
    throughTheGate([](FrmElencoUtenti& gate) { gate.CmdChiudi_Click(); });
    EXPECT_EQ(sistema()->scalar(QStringLiteral("select count(*) from Connessioni where attiva<>0")).toInt(), 0);
    EXPECT_EQ(wizard().page(), 2);
}

TEST_F(TidewellGateTest, EndingTheUpdaterRemovesTheRunRowWithoutTheCloseTest)
{
    addSession(QStringLiteral("PC"));
    // The lock is held by another process. CmdAvanti on the gate still ends the updater with code
    // 0 and removes the run row, without running the exclusive-use check.
    holdSystemLock();
    throughTheGate([](FrmElencoUtenti& gate) { gate.CmdAvanti_Click(); });
    EXPECT_EQ(endedWith, QList<int>{0});
    EXPECT_TRUE(runRows().isEmpty());
    EXPECT_TRUE(boxes->shown().isEmpty()) << "no close test, no box";
    EXPECT_EQ(wizard().page(), 1) << "the wizard does not go on";
}

TEST_F(TidewellGateTest, WhileAnotherProcessHoldsTheSystemDatabaseTheGateStays)
{
    // While the helper process holds the system database, a tick shows the in-use box once and
    // keeps the gate open.
    QProcess* holder = holdSystemLock();
    int pageAfterFailure = -1;
    throughTheGate([&](FrmElencoUtenti& gate) {
        gate.Timer1_Timer();
        EXPECT_TRUE(gate.isVisible());
        ASSERT_EQ(boxes->shown().size(), 1);
        const platform::ui::Message& box = boxes->shown().first().message;
        EXPECT_EQ(box.title, kInUseTitle);
        EXPECT_EQ(box.icon, platform::ui::Icon::Information);
        EXPECT_EQ(box.text, inUseText(lockFile()));
        // After the failure the updater holds the database again, and its run table.
        ASSERT_NE(state.sistema, nullptr);
        ASSERT_NE(state.runTable, nullptr);
        EXPECT_EQ(state.runTable->recordCount(), 1);
        pageAfterFailure = wizard().page();

        // CmdChiudi runs the check again, which fails again, so a second box appears and the gate
        // stays open.
        gate.CmdChiudi_Click(); // the close box's way: the test runs again and fails again
        EXPECT_TRUE(gate.isVisible());
        EXPECT_EQ(boxes->shown().size(), 2);

        // Once the holder ends, the next tick passes the check and closes the gate with no third
        // box, and the wizard reaches page 2.
        endProcess(holder);
        gate.Timer1_Timer();
    });
    EXPECT_EQ(pageAfterFailure, 1);
    EXPECT_EQ(wizard().page(), 2);
    EXPECT_EQ(boxes->shown().size(), 2);
}

// A box that lets timers fire while it is up, as a real modal box does.
class TickingBoxes : public platform::ui::ScriptedMessageService {
public:
    // The hook runs before the scripted answer, the way a timer could fire while a real modal box
    // waits.
    std::function<void()> whileShown;
    platform::ui::Button show(const platform::ui::Message& message, QWidget* parent) override
    {
        if (whileShown)
            whileShown();
        return ScriptedMessageService::show(message, parent);
    }
};

TEST_F(TidewellGateTest, NoTickStartsASecondCloseTestWhileTheBoxIsUp)
{
    holdSystemLock();
    FrmElencoUtenti gate(state, &wizard());
    gate.show();
    auto ticking = std::make_unique<TickingBoxes>();
    TickingBoxes* service = ticking.get();
    auto previous = platform::ui::setService(std::move(ticking));
    // A tick nested inside the box runs while the first check is still showing it.
    service->whileShown = [&] { gate.Timer1_Timer(); };
    gate.Timer1_Timer();
    service->whileShown = nullptr;
    // The counts are read while the ticking service is still installed, and the previous service
    // is put back before any expectation is checked.
    const int shown = service->shown().size();
    const int ticks = gate.ticks();
    platform::ui::setService(std::move(previous));
    EXPECT_EQ(shown, 1);
    // The nested tick neither raised the tick count nor showed a second box.
    EXPECT_EQ(ticks, 1) << "the tick under the box did nothing";
    EXPECT_TRUE(gate.isVisible());
    // Closes the gate, which is still open after the failed check.
    gate.CmdAvanti_Click();
}

// A real main program at its login holds the system database like any program.
TEST_F(TidewellGateTest, DISABLED_WhileVarelloSitsAtItsLoginTheGateStays)
{
    // The main program and its host library are copied into the installation's bin folder, and the
    // library is registered there before the program starts.
    const QString bin = folder + QStringLiteral("bin/");
    hosttest::copyFile(QStringLiteral(BRX_VARELLO), bin + QStringLiteral("Varello"));
    hosttest::copyFile(QStringLiteral(BRX_HOST_LIBRARY), bin + QStringLiteral("BrixoApplicazione.so"));
    ASSERT_EQ(platform::components::registerLibrary(bin + QStringLiteral("BrixoApplicazione.so"), false),
              platform::components::RegistrationResult::Done);

    QProcess varello;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The program runs offscreen with its own settings folder, an empty box-answer script and a
    // box log. It has a logging rule that prints its startup messages.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), path(QStringLiteral("varello-settings")));
    env.insert(QStringLiteral("BRX_UI_SCRIPT"), writeFile(QStringLiteral("answers.txt"), {}));
    env.insert(QStringLiteral("BRX_UI_LOG"), path(QStringLiteral("varello-boxes.log")));
    env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("brixola.varello.startup.info=true"));
    varello.setProcessEnvironment(env);
    varello.setProcessChannelMode(QProcess::MergedChannels);
    varello.start(bin + QStringLiteral("Varello"), {});
    ASSERT_TRUE(varello.waitForStarted(10000));
    QString output;
    QElapsedTimer clock;
    clock.start();
    // Output is read in 100 ms waits for up to 60 seconds until the program reports its login
    // window. Each round also asserts that it is still running.
    while (!output.contains(QLatin1String("login window")) && clock.elapsed() < 60000) {
        if (varello.waitForReadyRead(100))
            output += QString::fromLocal8Bit(varello.readAll());
        ASSERT_NE(varello.state(), QProcess::NotRunning) << output.toStdString();
    }
    ASSERT_TRUE(output.contains(QLatin1String("login window"))) << output.toStdString();

    // While the program sits at its login, the check fails with the in-use box. Once the program
    // is ended, the next tick lets the wizard go on.
    throughTheGate([&](FrmElencoUtenti& gate) {
        gate.Timer1_Timer();
        EXPECT_TRUE(gate.isVisible());
        EXPECT_EQ(boxLines(*boxes), QStringList{kInUseTitle + QLatin1Char('|') + inUseText(lockFile())});
        endProcess(&varello);
        gate.Timer1_Timer();
    });
    EXPECT_EQ(wizard().page(), 2);
}

} // namespace
