// The console's launcher with the real host library, the tests' plug-in and the
// stub program in the installation's bin/.
#include "console/src/ConsoleLauncher.h"
#include "console/src/ModuloAmministratore.h"
#include "console/tests/ConsoleFixture.h"
#include "platform/components/ComponentRegistry.h"
#include "platform/host/Applicazione.h"
#include "platform/host/tests/InstallationCopy.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/StubRuns.h"
#include "tests/support/ProgramStarts.h"

#include <QFile>

namespace {

using namespace amministrazione;

// Fixture with the host library registered, the tests' plug-in registered under
// LauncherTestPlugin.Configura, the stub program copied as bin/Tidewell, and the console's
// connections opened for operator ADMIN.
class ConsoleLauncherTest : public ConsoleTest {
protected:
    void SetUp() override
    {
        ConsoleTest::SetUp();
        bin = folder + QStringLiteral("bin/");
        hosttest::copyFile(QStringLiteral(BRX_HOST_LIBRARY), bin + QStringLiteral("BrixoApplicazione.so"));
        // Registration must report Done before the fixture goes on.
        ASSERT_EQ(platform::components::registerLibrary(bin + QStringLiteral("BrixoApplicazione.so"), false),
                  platform::components::RegistrationResult::Done);
        hosttest::copyFile(QStringLiteral(BRX_TEST_PLUGIN), bin + QStringLiteral("LauncherTestPlugin.so"));
        platform::components::ComponentRegistry(bin).add({QStringLiteral("LauncherTestPlugin.Configura")},
                                                         bin + QStringLiteral("LauncherTestPlugin.so"));
        hosttest::copyFile(QStringLiteral(BRX_STUB_PROGRAM), bin + QStringLiteral("Tidewell"));
        // Own connection to Menu.mdb, used by addRow to insert menu rows.
        menu = hosttest::openAccess(folder + QStringLiteral("Parametri/Menu.mdb"));

        state.PercorsoProgramma = folder;
        state.UtenteCorrente = QStringLiteral("ADMIN");
        ASSERT_TRUE(ApriDatabase(state)) << boxText().toStdString();
    }

    void TearDown() override
    {
        // Released before the base TearDown releases its own connections.
        menu.reset();
        ConsoleTest::TearDown();
    }

    // Every row gets codicestampe "Stampe" and a null codiceesportazioni; Parametri defaults to
    // null.
    void addRow(const QString& codice, int esecuzione, const QString& programma, const QVariant& parametri = {})
    {
        menu->execute(QStringLiteral("insert into estensioni (codice, esecuzione, programma, codicestampe, "
                                     "codiceesportazioni, Parametri) values (?, ?, ?, ?, ?, ?)"),
                      {codice, esecuzione, programma, QStringLiteral("Stampe"), QVariant(), parametri});
    }

    QStringList pluginLog() const
    {
        QFile in(pluginLogFile);
        // No log file means the plug-in never ran, giving an empty list.
        if (!in.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(in.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    QString bin;
    platform::db::ConnectionPtr menu;
    const QString pluginLogFile = path(QStringLiteral("plugin.txt"));
    const QString argsFile = path(QStringLiteral("args.txt"));
    // Set for the fixture's lifetime so the plug-in and the stub write their records to files in
    // this test's folder.
    ScopedEnv pluginLogEnv{"BRX_TESTPLUGIN_LOG", pluginLogFile};
    ScopedEnv stubArgsEnv{"BRX_STUB_ARGS_FILE", argsFile};
};

TEST_F(ConsoleLauncherTest, APluginGetsItsMembersInOrderAndAFreshHostOfTheConsolesOperator)
{
    addRow(QStringLiteral("Prova"), 1, QStringLiteral("LauncherTestPlugin.Configura"), QStringLiteral("x"));

    EseguiComando(state, QStringLiteral("Prova"));
    EseguiComando(state, QStringLiteral("Prova"));

    // One run sets CodiceStampa, CodiceEsportazione (empty from the null column), Codice,
    // Parametri and Applicazione in that order, then Start; two runs give the sequence twice.
    const QStringList once{"CodiceStampa=Stampe", "CodiceEsportazione=", "Codice=0", "Parametri=x",
                           "Applicazione=ADMIN", "Start"};
    EXPECT_EQ(pluginLog(), once + once);
    ASSERT_EQ(state.hosts.size(), 2u) << "one host per plug-in, kept by the console";
    for (const auto& object : state.hosts) {
        auto* host = qobject_cast<platform::host::Applicazione*>(object.get());
        ASSERT_TRUE(host);
        EXPECT_EQ(host->percorso(), folder);
        EXPECT_EQ(host->user(), QStringLiteral("ADMIN"));
        // Each host's menu opener works, so each host came connected.
        EXPECT_NO_THROW(host->OpenRecordsetMenu(QStringLiteral("select * from estensioni"))) << "connected";
    }
    EXPECT_TRUE(boxLines().isEmpty()) << boxText().toStdString();
}

TEST_F(ConsoleLauncherTest, Type3AnsweredNoStartsNothingAfterTheHostIsMade)
{
    addRow(QStringLiteral("Ricostruisci"), 3, QStringLiteral("LauncherTestPlugin.Configura"));
    boxes->answerBox(platform::ui::Button::No);

    EseguiComando(state, QStringLiteral("Ricostruisci"));

    ASSERT_EQ(boxes->shown().size(), 1);
    // The question defaults to No and carries the program's title.
    EXPECT_EQ(boxes->shown().first().message.defaultButton, platform::ui::Button::No);
    EXPECT_EQ(platform::ui::titleOrDefault(boxes->shown().first().message.title), QStringLiteral("Amministrazione"));
    EXPECT_TRUE(pluginLog().isEmpty());
    // The host is made before the question, so one is kept although nothing starts.
    EXPECT_EQ(state.hosts.size(), 1u);
}

TEST_F(ConsoleLauncherTest, Type6StartsTheProgramWithOneArgumentAndEndsTheConsole)
{
    addRow(QStringLiteral("Aggiorna"), 6, QStringLiteral("Tidewell.exe"), QStringLiteral("Parametri con spazi"));

    EseguiComando(state, QStringLiteral("Aggiorna"));

    // The stub gets a single argument, folder + "," + the parameters; the spaces in them do not
    // split it.
    EXPECT_EQ(waitForStubRuns(argsFile, 1, 20000),
              QList<QStringList>{QStringList{folder + QStringLiteral(",Parametri con spazi")}});
    EXPECT_EQ(endedWith, QList<int>{EXIT_SUCCESS});
    EXPECT_TRUE(boxLines().isEmpty()) << boxText().toStdString();
}

TEST_F(ConsoleLauncherTest, TheInstallationsRowsOfTheConsole)
{
    // The updater's row starts it and ends the console; the backup rows name
    // programs outside the suite and do nothing.
    EseguiComando(state, QStringLiteral("BackupConfig"));
    EseguiComando(state, QStringLiteral("Backup"));
    // Neither backup row ends the console.
    EXPECT_TRUE(endedWith.isEmpty());
    EseguiComando(state, QStringLiteral("Tidewell"));
    // With no parameters the single argument is the folder followed by a comma.
    EXPECT_EQ(waitForStubRuns(argsFile, 1, 20000), QList<QStringList>{QStringList{folder + QLatin1Char(',')}});
    EXPECT_EQ(endedWith, QList<int>{EXIT_SUCCESS});
    EXPECT_TRUE(boxLines().isEmpty()) << boxText().toStdString();
}

TEST_F(ConsoleLauncherTest, AnUnregisteredPluginGivesExactlyOneBox)
{
    addRow(QStringLiteral("Assente"), 1, QStringLiteral("NonRegistrato.Configura"));
    // Type 5 with a program path that leads out of bin/.
    addRow(QStringLiteral("Fuori"), 5, QStringLiteral("../Tidewell.exe"));
    // Records any program started while it lives; none may be.
    const ProgramStarts starts;

    for (const QString& code : {QStringLiteral("Assente"), QStringLiteral("Fuori")}) {
        boxes->clear();
        EseguiComando(state, code);
        ASSERT_EQ(boxLines().size(), 1) << boxText().toStdString();
        // The box is titled Brixola and names EseguiComando with the code, then a blank line
        // before the error.
        EXPECT_TRUE(boxLines().first().startsWith(
            QStringLiteral("Brixola|Si è verificato un errore nella funzione EseguiComando ->parametri:") + code
            + QStringLiteral("\r\r")))
            << boxText().toStdString();
    }
    EXPECT_TRUE(pluginLog().isEmpty());
    EXPECT_EQ(starts.programs(), QStringList());
}

TEST_F(ConsoleLauncherTest, AReleasedMenuConnectionGivesOneBox)
{
    state.ConnessioneMenu.reset();
    EseguiComando(state, QStringLiteral("Tidewell"));
    ASSERT_EQ(boxLines().size(), 1) << boxText().toStdString();
    // The closed-object error 3704 follows the blank line, and the console does not end.
    EXPECT_TRUE(boxLines().first().contains(QStringLiteral("\r\r3704 - ")));
    EXPECT_TRUE(endedWith.isEmpty());
}

} // namespace
