// The console while Schemora or Fondaria runs: a program that takes 5 s keeps
// the console painting, says what runs and that it is still running, and
// refuses clicks on other windows.
#include "console/tests/WindowFixture.h"
#include "platform/host/tests/InstallationCopy.h"
#include "tests/support/JobWatch.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/Shots.h"
#include "tests/support/StubRuns.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {

// One row per child program. click points at the FrmAmministra member that launches the program,
// and is called through ->* so both programs share one test body. text must equal the first line
// of the progress window. argumentEnd is appended to folder to give the single argument the
// program must receive.
struct ProgramCase {
    const char* name;
    const char* program;                        // in bin/
    void (amministrazione::FrmAmministra::*click)();
    const char* text;                           // the window's first line
    const char* argumentEnd;                    // after "<folder>"
};

// Makes gtest print only the case name when a parameterized check fails, instead of the raw
// pointers and the member pointer.
void PrintTo(const ProgramCase& c, std::ostream* os) { *os << c.name; }

class ChildProgramProgressTest : public ConsoleWindowTest, public ::testing::WithParamInterface<ProgramCase> {
protected:
    // argsFile is declared before stubArgsEnv because stubArgsEnv's initializer reads it, and
    // members are initialized in declaration order. Both ScopedEnv members hold their variables
    // for the fixture's lifetime, so any program the console launches during the test sees them.
    const QString argsFile = path(QStringLiteral("args.txt"));
    ScopedEnv stubArgsEnv{"BRX_STUB_ARGS_FILE", argsFile};
    // A 5000 ms run keeps the console waiting long enough for the checks below to see at least
    // three texts and more than two paints.
    ScopedEnv slow{"BRX_STUB_SLEEP_MS", "5000"};
};

TEST_P(ChildProgramProgressTest, TheConsoleSaysWhatRunsWhileItWaits)
{
    const ProgramCase& c = GetParam();
    ASSERT_TRUE(openConsole());
    window->show();
    // The company is chosen first so the command has a current company. The Schemora case expects
    // its argument to end with ",DEMO".
    window->TreeOperazioni_NodeClick(node(QStringLiteral("Aziende:DEMO")));
    // The program is copied into bin/ under its bare name, as the console looks for it there when
    // the click runs.
    hosttest::copyFile(QStringLiteral(BRX_STUB_PROGRAM), folder + QStringLiteral("bin/") + QLatin1String(c.program));

    // A separate exposed window. It must count no clicks while the console waits, which checks
    // that the console refuses input to other windows.
    OtherWindow other;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));

    JobWatch watch;
    // The watch sends clicks to other during the wait. clicksSent() > 0 below proves the clicks
    // were really tried, so other.clicks() == 0 means they were refused and not merely never sent.
    watch.clickOn(&other);
    // The matcher accepts any text, so the screenshot is taken on the first text the job window
    // shows.
    watch.atText([](const QString&) { return true; }, [&](QWidget* job) {
        job->grab().save(shotFile(path(QStringLiteral("shots")), QStringLiteral("console-%1.png").arg(c.program)));
    });
    (window->*c.click)();

    // Only 100 ms are allowed for the run to appear. Since the click call above returns only when
    // the console stops waiting, this fails if the console went on before the program ended.
    EXPECT_EQ(waitForStubRuns(argsFile, 1, 100),
              QList<QStringList>{QStringList{folder + QLatin1String(c.argumentEnd)}})
        << "the console went on before the program ended";
    // The main message is set once. The moving elapsed time shows up only in texts(), so
    // mainTexts() holds exactly one entry.
    ASSERT_EQ(watch.mainTexts().size(), 1);
    EXPECT_EQ(watch.mainTexts().first(), QLatin1String(c.text) + QStringLiteral("\nIl programma ")
                                             + QLatin1String(c.program)
                                             + QStringLiteral(" è in esecuzione: attendere che termini."));
    // Over a 5 s run, three or more distinct texts mean the time shown changed at least twice.
    EXPECT_GE(watch.texts().size(), 3) << "the time shown did not move: " << watch.texts().join(u'\n').toStdString();
    EXPECT_GT(watch.paints(), 2);
    // Delivers any clicks still queued before other's count is read.
    QCoreApplication::processEvents();
    EXPECT_GT(watch.clicksSent(), 0);
    EXPECT_EQ(other.clicks(), 0);
    // A non-null connection shows the company was opened again once the program ended.
    EXPECT_TRUE(state.ConnessioneDitta) << "the company view did not come back";
}

// The name lambda turns each case's name into the test suffix, for example .../Schemora.
INSTANTIATE_TEST_SUITE_P(
    Console, ChildProgramProgressTest,
    ::testing::Values(ProgramCase{"Schemora", "Schemora", &amministrazione::FrmAmministra::CmdAggiorna_Click,
                                  "Aggiornamento ditta DEMO", ",DEMO"},
                      ProgramCase{"Fondaria", "Fondaria", &amministrazione::FrmAmministra::CmdNuovaAzienda_Click,
                                  "Creazione di una nuova azienda", ",Update"}),
    [](const auto& param) { return std::string(param.param.name); });

} // namespace

namespace {

// "Backup manuale" with a menu row that names TorBackup: the console waits for
// it in its progress window and comes back when it has ended.
class ManualBackupProgressTest : public ConsoleWindowTest {
protected:
    const QString argsFile = path(QStringLiteral("args.txt"));
    ScopedEnv stubArgsEnv{"BRX_STUB_ARGS_FILE", argsFile};
    ScopedEnv slow{"BRX_STUB_SLEEP_MS", "5000"};
};

TEST_F(ManualBackupProgressTest, TheConsoleSaysTheBackupRunsWhileItWaits)
{
    // The menu row is changed before the console opens, so the console reads esecuzione=5 and the
    // program name from it at start.
    hosttest::openAccess(folder + QStringLiteral("Parametri/Menu.mdb"))
        ->execute(QStringLiteral("update estensioni set esecuzione=5, programma='TorBackup.exe' where codice='Backup'"));
    // The file is copied without the .exe extension that the menu row names.
    hosttest::copyFile(QStringLiteral(BRX_STUB_PROGRAM), folder + QStringLiteral("bin/TorBackup"));
    ASSERT_TRUE(openConsole());
    window->show();

    OtherWindow other;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
    JobWatch watch;
    watch.clickOn(&other);
    watch.atText([](const QString&) { return true; }, [&](QWidget* job) {
        job->grab().save(shotFile(path(QStringLiteral("shots")), QStringLiteral("console-backup.png")));
    });
    // Here the tree click itself launches the backup, so the watch and the other window must
    // already be set up.
    window->TreeOperazioni_NodeClick(node(QStringLiteral("Backup:M")));

    // The single argument is the folder followed by a bare comma.
    EXPECT_EQ(waitForStubRuns(argsFile, 1, 100), QList<QStringList>{QStringList{folder + QStringLiteral(",")}})
        << "the console went on before the backup ended";
    EXPECT_EQ(watch.mainTexts(), QStringList{QStringLiteral("Backup in corso\nIl programma TorBackup è in esecuzione: "
                                                            "attendere che termini.")});
    EXPECT_GE(watch.texts().size(), 3) << "the time shown did not move: " << watch.texts().join(u'\n').toStdString();
    EXPECT_GT(watch.paints(), 2);
    QCoreApplication::processEvents();
    EXPECT_GT(watch.clicksSent(), 0);
    EXPECT_EQ(other.clicks(), 0);
    // No message box may follow a backup that ended normally.
    EXPECT_TRUE(boxText().isEmpty()) << boxText().toStdString();
}

} // namespace
