/*
 * Tests the launcher end to end through the LauncherTest fixture. Each test adds rows to the
 * fixture's menu tables and runs a menu code in one variant. It then checks the programs run and
 * their arguments, the plug-in's logged calls and the boxes the scripted message service showed.
 * Answers to boxes are queued beforehand with answerBox and used in order. ProgramForms covers
 * each program argument form; the other tests cover plug-ins, objects, flag parsing, errors, the
 * library repair and the console's own rules.
 */
#include "LauncherFixture.h"

#include "platform/launcher/EseguiComando.h"
#include "platform/ui/ScriptedMessageService.h"
#include "tests/support/ProgramStarts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace launchertest;
using platform::launcher::Variant;
using platform::ui::Button;
using platform::ui::Icon;

namespace {

// Prefix of every general error box; tests append the menu code, two "\r" and the error number.
const QString kGeneralError = QStringLiteral("Si è verificato un errore nella funzione EseguiComando ->parametri:");

// ---- programs: the argument forms -------------------------------------------

struct ProgramCase {
    const char* name;
    // Written to the row's esecuzione column.
    int esecuzione;
    Variant variant;
    const char* parametri;
    // The host's rental database path; only type 20 passes it on.
    const char* dbAccessNolo;
    // "%P" stands for the program folder; empty list: started without arguments.
    QStringList expected;
    // Whether the fixture's close-request counter must reach one.
    bool closes;
};

// Makes gtest print only the case's name, not the struct's contents.
void PrintTo(const ProgramCase& c, std::ostream* os)
{
    *os << c.name;
}

// Parameterised over ProgramCase, so each argument form runs in its own test instance.
class ProgramForms : public LauncherTest, public ::testing::WithParamInterface<ProgramCase> {};

TEST_P(ProgramForms, StartsTheProgramOfBinWithTheArgumentForm)
{
    const ProgramCase& c = GetParam();
    installStub(QStringLiteral("Tidewell"));
    addRow({QStringLiteral("Tidewell"), c.esecuzione, QStringLiteral("Tidewell.exe"), {}, {},
            QString::fromUtf8(c.parametri)});
    // Set for every case; only type 20 hands it to the program.
    host->setStrDbAccessNolo(QString::fromUtf8(c.dbAccessNolo));

    run(QStringLiteral("Tidewell"), c.variant);

    QStringList expected;
    // Replaces %P with the fixture's program folder, so "%P,Update" becomes percorso followed by
    // ",Update".
    for (const QString& argument : c.expected)
        expected << QString(argument).replace(QLatin1String("%P"), percorso);
    // The program is started detached, so the test waits for the run to be recorded before
    // comparing its arguments.
    const auto runs = waitForRuns(1);
    ASSERT_EQ(runs.size(), 1);
    EXPECT_EQ(runs.first(), expected);
    // Only Type6ThenCloses expects a close request; type 6 in the winnings module only starts the
    // program.
    EXPECT_EQ(closeRequests, c.closes ? 1 : 0);
    // None of the argument forms shows a box.
    EXPECT_TRUE(messages->shown().isEmpty());
}

// In the type 20 cases the first argument is the fixture host's user. The second is the rental
// path, kept as one argument even with a space or when empty. The ShellText case shows that "a b;
// touch x" arrives whole inside the single argument.
INSTANTIATE_TEST_SUITE_P(
    Launcher, ProgramForms,
    ::testing::Values(
        ProgramCase{"Type5", 5, Variant::MainProgram, "Update", "", {"%P,Update"}, false},
        // One argument however it looks: nothing reaches a shell.
        ProgramCase{"Type5ShellText", 5, Variant::MainProgram, "a b; touch x", "", {"%P,a b; touch x"}, false},
        ProgramCase{"Type6ThenCloses", 6, Variant::MainProgram, "", "", {"%P,"}, true},
        ProgramCase{"Type6ModuleOnlyStarts", 6, Variant::WinningsModule, "X", "", {"%P,X"}, false},
        ProgramCase{"Type7", 7, Variant::MainProgram, "ignorato", "", {}, false},
        ProgramCase{"Type9", 9, Variant::MainProgram, "P1", "", {"%P,DITTA1,P1"}, false},
        ProgramCase{"Type20EmptyDb", 20, Variant::MainProgram, "", "", {"Vezor", ""}, false},
        ProgramCase{"Type20", 20, Variant::WinningsModule, "", "C:\\Nolo\\a b.mdb", {"Vezor", "C:\\Nolo\\a b.mdb"}, false}),
    [](const ::testing::TestParamInfo<ProgramCase>& param) { return std::string(param.param.name); });

TEST_F(LauncherTest, ModuleCopyIgnoresType9)
{
    installStub(QStringLiteral("Tidewell"));
    addRow({QStringLiteral("Ditta"), 9, QStringLiteral("Tidewell.exe"), {}, {}, QStringLiteral("x")});
    addRow({QStringLiteral("Dopo"), 7, QStringLiteral("Tidewell.exe"), {}, {}, {}});
    // After both runs, starts holds one program: the type 7 row's, none from the type 9 row.
    const ProgramStarts starts;

    // Type 9 in the winnings module matches no branch, so only the type 7 run that follows is
    // recorded.
    run(QStringLiteral("Ditta"), Variant::WinningsModule);
    run(QStringLiteral("Dopo"), Variant::WinningsModule);

    EXPECT_EQ(starts.programs(), QStringList{QStringLiteral("Tidewell")}) << "type 9 starts nothing";
    const auto runs = waitForRuns(1);
    ASSERT_EQ(runs.size(), 1);
    // Type 7 passes an empty argument list.
    EXPECT_EQ(runs.first(), QStringList());
}

// A program that cannot be started: the general box with error 53, once.
TEST_F(LauncherTest, MissingOrForeignProgramShowsTheGeneralBox)
{
    installStub(QStringLiteral("Tidewell"));
    // Three programs that fail differently: one missing from bin, one reached through ".." out of
    // bin, and one given as an absolute path. Each ends in error 53.
    addRow({QStringLiteral("Manca"), 5, QStringLiteral("Nessuno.exe"), {}, {}, {}});
    addRow({QStringLiteral("Fuori"), 7, QStringLiteral("../bin/Tidewell.exe"), {}, {}, {}});
    addRow({QStringLiteral("Assoluto"), 7, QStringLiteral("/bin/sh"), {}, {}, {}});

    for (const QString& code : {QStringLiteral("Manca"), QStringLiteral("Fuori"), QStringLiteral("Assoluto")}) {
        // Cleared for each code, so each code is shown to give exactly one box.
        messages->clear();
        run(code);
        ASSERT_EQ(messages->shown().size(), 1) << code.toStdString();
        const auto& box = messages->shown().first().message;
        EXPECT_TRUE(box.text.startsWith(kGeneralError + code + QStringLiteral("\r\r53 - "))) << box.text.toStdString();
        // The main program's title for the general box.
        EXPECT_EQ(box.title, QStringLiteral("Varello"));
        EXPECT_EQ(box.icon, Icon::Critical);
    }
}

// ---- plug-ins ------------------------------------------------------------------

TEST_F(LauncherTest, PluginGetsItsValuesInOrderThenStart)
{
    // registerPlugin makes the test plug-in creatable; pluginLog records the values it receives
    // and its Start.
    registerPlugin();
    addRow({QStringLiteral("Vincite"), 1, QStringLiteral("LauncherTestPlugin.Configura"), QStringLiteral("Vincite"),
            QStringLiteral("VinciteLink"), {}});

    run(QStringLiteral("Vincite"));

    // The values arrive in this order: CodiceStampa, CodiceEsportazione, Codice (the default "0"),
    // Parametri, the host, and last Start.
    EXPECT_EQ(pluginLog(), (QStringList{"CodiceStampa=Vincite", "CodiceEsportazione=VinciteLink", "Codice=0",
                                        "Parametri=", "Applicazione=Vezor", "Start"}));
    EXPECT_TRUE(messages->shown().isEmpty());
}

TEST_F(LauncherTest, Type3AnsweredNoStartsNothing)
{
    registerPlugin();
    addRow({QStringLiteral("Ricostruisci"), 3, QStringLiteral("LauncherTestPlugin.Configura"), QStringLiteral("X"), {}, {}});
    // The queued No answers the backup warning, so no plug-in is given values or started.
    messages->answerBox(Button::No);

    run(QStringLiteral("Ricostruisci"));

    ASSERT_EQ(messages->shown().size(), 1);
    const auto& box = messages->shown().first().message;
    EXPECT_EQ(box.text, QStringLiteral("Attenzione!! Prima di eseguire l'operazione ricordarsi di effettuare un backup dei "
                                       "dati.\r(per poter ripristinare la situazione precedente in caso di problemi)\r"
                                       "L'operazione non è annullabile!!\r\rSei sicuro di voler procedere?"));
    EXPECT_EQ(box.buttons, Button::Yes | Button::No);
    // No is the default button, so pressing Enter does not confirm the warning.
    EXPECT_EQ(box.defaultButton, Button::No);
    EXPECT_EQ(box.icon, Icon::Exclamation);
    EXPECT_TRUE(pluginLog().isEmpty());

    messages->answerBox(Button::Yes);
    run(QStringLiteral("Ricostruisci"));
    // With Yes, the sixth entry in the log is Start, after the five values.
    EXPECT_EQ(pluginLog().value(5), QStringLiteral("Start"));
}

TEST_F(LauncherTest, PluginThatCannotBeCreatedGivesOneBoxAndStops)
{
    registerPlugin();
    // Two creation failures: a progId nobody registered and an object without the Configura
    // interface. Both are error 429 in one box.
    addRow({QStringLiteral("Assente"), 1, QStringLiteral("NonRegistrato.Configura"), {}, {}, {}});
    addRow({QStringLiteral("Estraneo"), 1, QStringLiteral("LauncherTestPlugin.NoInterface"), {}, {}, {}});

    for (const QString& code : {QStringLiteral("Assente"), QStringLiteral("Estraneo")}) {
        messages->clear();
        run(code);
        ASSERT_EQ(messages->shown().size(), 1) << code.toStdString();
        EXPECT_TRUE(messages->shown().first().message.text.startsWith(kGeneralError + code + QStringLiteral("\r\r429 - ")));
    }
    EXPECT_TRUE(pluginLog().isEmpty());
}

TEST_F(LauncherTest, StartFailures)
{
    registerPlugin();
    // These Parametri texts make the test plug-in's Start fail with 401 and with 13; 401 is the
    // modal conflict.
    addRow({QStringLiteral("Modale"), 1, QStringLiteral("LauncherTestPlugin.Configura"), {}, {}, QStringLiteral("errore401")});
    addRow({QStringLiteral("Rotto"), 1, QStringLiteral("LauncherTestPlugin.Configura"), {}, {}, QStringLiteral("errore13")});

    run(QStringLiteral("Modale"));
    EXPECT_TRUE(messages->shown().isEmpty()) << "a modal conflict on the first failure ends silently";

    run(QStringLiteral("Rotto"));
    ASSERT_EQ(messages->shown().size(), 1);
    EXPECT_EQ(messages->shown().first().message.text, kGeneralError + QStringLiteral("Rotto\r\r13 - Tipo non corrispondente"));
}

TEST_F(LauncherTest, ObjectTypeStartsItsSearchOnlyForRicercaAAMS)
{
    registerPlugin();
    host->setStrDbAccessNolo(QStringLiteral("nolo.mdb"));
    // Type 4: the progId is programma plus "." plus codice, and the search gets the session host
    // and its rental path.
    addRow({QStringLiteral("Ricerca"), 4, QStringLiteral("LauncherTestPlugin"), {}, {}, QStringLiteral("RicercaAAMS")});
    run(QStringLiteral("Ricerca"));
    EXPECT_EQ(pluginLog(), QStringList{QStringLiteral("RicercaAAMS Vezor nolo.mdb")});

    // With Parametri changed, the object is created but its search is not called, so the log keeps
    // one entry.
    host->exec(fixture::FixtureHost::Db::Menu, QStringLiteral("update estensioni set Parametri='Altro'"));
    run(QStringLiteral("Ricerca"));
    EXPECT_EQ(pluginLog().size(), 1);
    EXPECT_TRUE(messages->shown().isEmpty());
}

// ---- rows and menu-code text -----------------------------------------------------

TEST_F(LauncherTest, Type2ShowsNotAvailable)
{
    addRow({QStringLiteral("Anagrafica"), 2, QStringLiteral("TorClienti.Configura"), {}, {}, {}});
    run(QStringLiteral("Anagrafica"));
    ASSERT_EQ(messages->shown().size(), 1);
    const auto& box = messages->shown().first().message;
    EXPECT_EQ(box.text, QStringLiteral("Funzione non disponibile.\rContattare Marbeck per informazioni.\r\rAssistenza ")
                            + QLatin1String(platform::launcher::kTelefonoAssistenza));
    EXPECT_EQ(box.icon, Icon::Information);
    // The box is given no title, so the default title appears.
    EXPECT_EQ(box.title, platform::ui::defaultTitle()); // the program's own
}

TEST_F(LauncherTest, UnknownCodesAndQuotesDoNothing)
{
    addRow({QStringLiteral("Anagrafica"), 2, {}, {}, {}, {}});
    addRow({QStringLiteral("Nulla"), 8, {}, {}, {}, {}});
    // A missing code, quotes, an SQL-looking text and an empty code match no row because the code
    // is bound; type 8 has no action. None shows a box.
    for (const QString& code : {QStringLiteral("Manca"), QStringLiteral("O'Brien"), QStringLiteral("x' or '1'='1"),
                               QStringLiteral("Nulla"), QString()})
        run(code);
    EXPECT_TRUE(messages->shown().isEmpty()) << messages->shownTexts().join(QLatin1Char('|')).toStdString();
}

TEST_F(LauncherTest, ListFlagsChooseTheTable)
{
    installStub(QStringLiteral("Tidewell"));
    addRow({QStringLiteral("Vai"), 5, QStringLiteral("Tidewell.exe"), {}, {}, QStringLiteral("menu")});
    // The same code in all three tables with different Parametri, so each run's argument shows
    // which table was read.
    addRow({QStringLiteral("Vai"), 5, QStringLiteral("Tidewell.exe"), {}, {}, QStringLiteral("preferiti")}, MenuTable::Preferenze);
    addRow({QStringLiteral("Vai"), 5, QStringLiteral("Tidewell.exe"), {}, {}, QStringLiteral("pers")}, MenuTable::Personalizzazioni);

    run(QStringLiteral("Vai,0,1"));            // no customisation: nothing at all
    run(QStringLiteral("Vai,-1,0"));           // the flag is taken without its sign
    // From here the host reports customisation, so the customised table is read.
    host->setPersonalizzazione(true);
    run(QStringLiteral("Vai,0,1"));
    run(QStringLiteral("Vai"));

    // Three runs: preferred, customised and menu; the first call started nothing.
    const auto runs = waitForRuns(3);
    ASSERT_EQ(runs.size(), 3);
    QStringList seen;
    // The text after the first comma of the single argument is the row's Parametri.
    for (const QStringList& arguments : runs)
        seen << arguments.value(0).section(QLatin1Char(','), 1);
    // Sorted, since the detached runs may be recorded in any order.
    seen.sort();
    EXPECT_EQ(seen, (QStringList{"menu", "pers", "preferiti"}));
    EXPECT_TRUE(messages->shown().isEmpty());
}

TEST_F(LauncherTest, OneCommaShowsTheGeneralBoxThenGoesOn)
{
    installStub(QStringLiteral("Tidewell"));
    addRow({QStringLiteral("Tidewell"), 5, QStringLiteral("Tidewell.exe"), {}, {}, QStringLiteral("x")});

    // The missing second comma is error 5 in the box; the launch then still runs the menu table's
    // row.
    run(QStringLiteral("Tidewell,0"));

    ASSERT_EQ(messages->shown().size(), 1);
    EXPECT_TRUE(messages->shown().first().message.text.startsWith(kGeneralError + QStringLiteral("Tidewell,0\r\r5 - ")));
    const auto runs = waitForRuns(1);
    ASSERT_EQ(runs.size(), 1);
    EXPECT_EQ(runs.first(), QStringList{percorso + QStringLiteral(",x")});
}

// A list flag too large for a whole number is the runtime's overflow error in the
// general box; the launcher then goes on with the menu's own row.
TEST_F(LauncherTest, AFlagOutsideTheRangeIsTheOverflowError)
{
    installStub(QStringLiteral("Tidewell"));
    addRow({QStringLiteral("Tidewell"), 5, QStringLiteral("Tidewell.exe"), {}, {}, QStringLiteral("x")});

    // 9.3e18 is above the largest signed 64-bit number. -1e30 is still far too large after fabs
    // drops its sign. Each gives error 6, and the launch goes on.
    for (const QString& code : {QStringLiteral("Tidewell,9.3e18,0"), QStringLiteral("Tidewell,-1e30,0")}) {
        SCOPED_TRACE(code.toStdString());
        messages->clear();
        run(code);
        ASSERT_EQ(messages->shown().size(), 1);
        EXPECT_EQ(messages->shown().first().message.text, kGeneralError + code + QStringLiteral("\r\r6 - Overflow"));
    }
    // Two runs in all, one per code, each after its box.
    EXPECT_EQ(waitForRuns(2).size(), 2);
}

// ---- a customised library that is not registered ---------------------------------

TEST_F(LauncherTest, CustomisedLibraryNotRegistered)
{
    host->setPersonalizzazione(true);
    addRow({QStringLiteral("Pers"), 1, QStringLiteral("Personale.Configura"), {}, {}, {}}, MenuTable::Personalizzazioni);

    // No: the launcher ends.
    messages->answerBox(Button::No);
    // Creating the unregistered progId fails; with the customised flag set this brings the repair
    // question instead of the general box, and No ends the launch.
    run(QStringLiteral("Pers,0,1"));
    ASSERT_EQ(messages->shown().size(), 1);
    EXPECT_EQ(messages->shown().first().message.title, QStringLiteral("Registrazione DLL"));

    // Yes without the registration program: its box, and the end.
    messages->clear();
    messages->answerBox(Button::Yes);
    // With Yes but no registration program under pers, the repair question is followed by the
    // missing-file box.
    run(QStringLiteral("Pers,0,1"));
    ASSERT_EQ(messages->shown().size(), 2);
    EXPECT_EQ(messages->shown().at(1).message.title, QStringLiteral("Manca 1 file di sistema"));
    EXPECT_TRUE(messages->shown().at(1).message.text.startsWith(QStringLiteral("Attenzione!! manca il file ")));

    // Yes with it: it runs, the step is retried on request, until the answer is No.
    ASSERT_TRUE(QDir().mkpath(percorso + QStringLiteral("pers")));
    // A stub program is placed under pers as the registration program.
    ASSERT_TRUE(QFile::copy(QStringLiteral(BRX_STUB_PROGRAM), percorso + QStringLiteral("pers/Brixola_RegDll")));
    messages->clear();
    // Answers in order: Yes to register, Yes to retry, Yes to register again after the retry fails
    // again, and No to the second retry.
    for (Button answer : {Button::Yes, Button::Yes, Button::Yes, Button::No})
        messages->answerBox(answer);
    run(QStringLiteral("Pers,0,1"));
    ASSERT_EQ(messages->shown().size(), 4);
    EXPECT_EQ(messages->shown().at(1).message.text,
              QStringLiteral("Provo a rieseguire l'operazione richiesta?\rSe l'errore persiste provare a eseguire Brixo "
                             "con i diritti di amministratore."));
    EXPECT_EQ(messages->shown().at(2).message.title, QStringLiteral("Registrazione DLL"));
    // One registration run per Yes to the repair question, two in all.
    EXPECT_EQ(waitForRuns(2).size(), 2) << "the registration program ran once per Yes";
}

} // namespace

// ---- the console's launcher ------------------------------------------------------

namespace {

TEST_F(LauncherTest, ConsoleMakesANewHostForEveryPluginBeforeItAsks)
{
    registerPlugin();
    addRow({QStringLiteral("Vincite"), 1, QStringLiteral("LauncherTestPlugin.Configura"), {}, QStringLiteral("X"), {}});
    addRow({QStringLiteral("Ricostruisci"), 3, QStringLiteral("LauncherTestPlugin.Configura"), {}, {}, {}});

    // runConsole uses the console variant; hostsMade counts the calls to the new-host function.
    runConsole(QStringLiteral("Vincite"));
    EXPECT_EQ(hostsMade, 1);
    EXPECT_EQ(pluginLog(), (QStringList{"CodiceStampa=", "CodiceEsportazione=X", "Codice=0", "Parametri=",
                                        "Applicazione=Vezor", "Start"}));

    messages->answerBox(Button::No);
    runConsole(QStringLiteral("Ricostruisci"));
    EXPECT_EQ(hostsMade, 2) << "the host is made before the question";
    ASSERT_EQ(messages->shown().size(), 1);
    EXPECT_EQ(messages->shown().first().message.defaultButton, Button::No);
    EXPECT_EQ(pluginLog().size(), 6) << "answered No: nothing started";
}

TEST_F(LauncherTest, ConsoleIgnoresTypes2To20AndTheListFlags)
{
    installStub(QStringLiteral("Tidewell"));
    addRow({QStringLiteral("Due"), 2, QStringLiteral("Tidewell.exe"), {}, {}, {}});
    addRow({QStringLiteral("Sette"), 7, QStringLiteral("Tidewell.exe"), {}, {}, {}});
    addRow({QStringLiteral("Nove"), 9, QStringLiteral("Tidewell.exe"), {}, {}, {}});
    addRow({QStringLiteral("Venti"), 20, QStringLiteral("Tidewell.exe"), {}, {}, {}});
    addRow({QStringLiteral("Vai"), 5, QStringLiteral("Tidewell.exe"), {}, {}, QStringLiteral("menu")});
    addRow({QStringLiteral("Vai"), 5, QStringLiteral("Tidewell.exe"), {}, {}, QStringLiteral("pers")},
           MenuTable::Personalizzazioni);
    host->setPersonalizzazione(true);
    const ProgramStarts starts;

    // In the console, types 2, 7, 9 and 20 do nothing and the flags do not choose the table, so
    // "Vai,0,1" reads the menu table even with customisation on.
    for (const QString& code : {QStringLiteral("Due"), QStringLiteral("Sette"), QStringLiteral("Nove"),
                               QStringLiteral("Venti"), QStringLiteral("Vai,0,1")})
        runConsole(code);

    EXPECT_EQ(starts.programs(), QStringList{QStringLiteral("Tidewell")});
    const auto runs = waitForRuns(1);
    ASSERT_EQ(runs.size(), 1);
    EXPECT_EQ(runs.first(), QStringList{percorso + QStringLiteral(",menu")});
    // Not even type 2's not-available box appears in the console.
    EXPECT_TRUE(messages->shown().isEmpty()) << messages->shownTexts().join(QLatin1Char('|')).toStdString();
}

TEST_F(LauncherTest, ConsoleType6EndsTheConsoleEvenAfterAFailedStart)
{
    installStub(QStringLiteral("Tidewell"));
    addRow({QStringLiteral("Tidewell"), 6, QStringLiteral("Tidewell.exe"), {}, {}, QStringLiteral("a b")});
    addRow({QStringLiteral("Manca"), 6, QStringLiteral("Nessuno.exe"), {}, {}, {}});

    runConsole(QStringLiteral("Tidewell"));
    EXPECT_EQ(waitForRuns(1), QList<QStringList>{QStringList{percorso + QStringLiteral(",a b")}});
    EXPECT_EQ(closeRequests, 1);

    // The second row's program is missing: the box shows the console's title, and closeProgram
    // still runs because the failure was not a stop.
    runConsole(QStringLiteral("Manca"));
    ASSERT_EQ(messages->shown().size(), 1);
    const auto& box = messages->shown().first().message;
    EXPECT_TRUE(box.text.startsWith(kGeneralError + QStringLiteral("Manca\r\r53 - "))) << box.text.toStdString();
    EXPECT_EQ(box.title, QStringLiteral("Brixola"));
    EXPECT_EQ(closeRequests, 2);
}

TEST_F(LauncherTest, ConsolePluginThatCannotBeCreatedGivesOneBox)
{
    addRow({QStringLiteral("Assente"), 1, QStringLiteral("NonRegistrato.Configura"), {}, {}, {}});
    runConsole(QStringLiteral("Assente"));
    ASSERT_EQ(messages->shown().size(), 1);
    EXPECT_TRUE(messages->shown().first().message.text.startsWith(kGeneralError + QStringLiteral("Assente\r\r429 - ")));
    EXPECT_EQ(messages->shown().first().message.title, QStringLiteral("Brixola"));
}

TEST_F(LauncherTest, ConsoleObjectSearchGetsANewHost)
{
    registerPlugin();
    host->setStrDbAccessNolo(QStringLiteral("nolo.mdb"));
    addRow({QStringLiteral("Ricerca"), 4, QStringLiteral("LauncherTestPlugin"), {}, {}, QStringLiteral("RicercaAAMS")});
    runConsole(QStringLiteral("Ricerca"));
    EXPECT_EQ(hostsMade, 1);
    EXPECT_EQ(pluginLog(), QStringList{QStringLiteral("RicercaAAMS Vezor nolo.mdb")});
}

// The console ignores the flags when reading, but the customised flag still comes from the text's
// last character. The creation failure therefore leads to the repair question.
TEST_F(LauncherTest, ConsoleRepairAsksItsOwnRetryQuestion)
{
    addRow({QStringLiteral("Pers"), 1, QStringLiteral("Personale.Configura"), {}, {}, {}});
    ASSERT_TRUE(QDir().mkpath(percorso + QStringLiteral("pers")));
    ASSERT_TRUE(QFile::copy(QStringLiteral(BRX_STUB_PROGRAM), percorso + QStringLiteral("pers/Brixola_RegDll")));
    for (Button answer : {Button::Yes, Button::No})
        messages->answerBox(answer);

    runConsole(QStringLiteral("Pers,0,1"));

    ASSERT_EQ(messages->shown().size(), 2);
    EXPECT_EQ(messages->shown().at(0).message.title, QStringLiteral("Registrazione DLL"));
    // The console's retry question puts the advice first and the question second.
    EXPECT_EQ(messages->shown().at(1).message.text,
              QStringLiteral("Se l'errore persiste provare a eseguire Velsa con i diritti di amministratore.\r"
                             "Provo a rieseguire l'operazione richiesta?"));
    EXPECT_EQ(messages->shown().at(1).message.icon, Icon::Information);
}

} // namespace
