// The main window after a real login on the demo installation.
#include "shell/tests/SessionFixture.h"

#include "platform/components/ComponentRegistry.h"
#include "platform/host/Applicazione.h"
#include "shell/src/FrmChiudi.h"
#include "shell/src/FrmMainMenu.h"
#include "shell/src/ModuloFunzioni.h"
#include "shell/src/RegionalText.h"
#include "tests/support/ProgramStarts.h"

#include <QAction>
#include <QApplication>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using platform::ui::Button;
using platform::ui::Icon;
using varello::FrmMainMenu;

namespace {

QString label(FrmMainMenu* window, const char* name)
{
    auto* found = window->findChild<QLabel*>(QLatin1String(name));
    return found ? found->text() : QStringLiteral("<none>");
}

// An ASSERT inside a void helper returns only from the helper; the calling test goes on.
void click(FrmMainMenu* window, const char* name)
{
    auto* button = window->findChild<QToolButton*>(QLatin1String(name));
    ASSERT_NE(button, nullptr) << name;
    button->click();
}

TEST_F(SessionTest, MainWindowShowsWhoWhereAndTheLastWinning)
{
    startProgram();
    // QPointer, so the test notices if the window is destroyed.
    QPointer<FrmMainMenu> window = logIn();
    ASSERT_TRUE(window);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("..:: Varello ::.. ") + varello::Versione());
    EXPECT_TRUE(window->isMaximized());
    auto* timer = window->findChild<QTimer*>(QStringLiteral("Timer1"));
    ASSERT_NE(timer, nullptr);
    // The 100 ms timer drives the first refresh; waitUntil below waits for its single run to fill
    // the labels.
    EXPECT_EQ(timer->interval(), 100);

    ASSERT_TRUE(waitUntil([&] { return label(window, "LabOperatore") == QLatin1String("ADMIN"); }));
    EXPECT_FALSE(timer->isActive()) << "the refresh timer runs once";
    // After the refresh, the title puts the company's long name between fixed runs of spaces,
    // before the version.
    EXPECT_EQ(window->windowTitle(),
              QStringLiteral("..:: Varelo ::..           Sala Giochi Demo         ") + varello::Versione());
    EXPECT_EQ(label(window, "lab1_0"), QStringLiteral("Operatore:"));
    EXPECT_EQ(label(window, "lab1_1"), QStringLiteral("Concessionario:"));
    EXPECT_EQ(label(window, "lab1_2"), QStringLiteral("Ultima vincita:"));
    EXPECT_EQ(label(window, "LabConcessionario"), QStringLiteral("DEMO"));
    EXPECT_EQ(label(window, "LabVincita"), QStringLiteral("Nessuna vincita registrata"));
    EXPECT_NE(window->findChild<QWidget*>(QStringLiteral("Orologio")), nullptr);
    // The parameters panel starts hidden behind the main grid of buttons.
    EXPECT_FALSE(window->findChild<QWidget*>(QStringLiteral("PanParametri"))->isVisible());

    // The winning with the highest id, in the Italian form whatever the locale.
    auto company = demo();
    const QString insert =
        QStringLiteral("insert into ClientiTeste (CodCliente, DataOperazione, Vincita) values (?, ?, ?)");
    // Vincita is stored as text and the newest id wins. 1234.50 prints as '€ 1234,5', with a comma
    // and no trailing zero, and the date as dd/MM/yyyy.
    company->execute(insert, {QStringLiteral("1-1"), QDateTime(QDate(2024, 1, 2), QTime(0, 0)), QStringLiteral("99")});
    company->execute(insert, {QStringLiteral("1-2"), QDateTime(QDate(2024, 3, 5), QTime(0, 0)), QStringLiteral("1234.50")});
    window->AggiornaDati();
    EXPECT_EQ(label(window, "LabVincita"), QStringLiteral("€ 1234,5 il 05/03/2024"));
    // A null amount on the newest row shows as € 0.
    company->execute(insert, {QStringLiteral("1-3"), QDateTime(QDate(2024, 3, 6), QTime(0, 0)), QVariant()});
    window->AggiornaDati();
    EXPECT_TRUE(label(window, "LabVincita").startsWith(QStringLiteral("€ 0 il ")));
    EXPECT_TRUE(boxes->shown().isEmpty()) << boxes->shownTexts().join(QLatin1Char('|')).toStdString();
}

TEST_F(SessionTest, MenuBarAndToolbarCarryTheirEntries)
{
    startProgram();
    FrmMainMenu* window = logIn();
    ASSERT_NE(window, nullptr);
    QStringList entries;
    // Menus and their entries in one flat list, with separators as '-', so the whole structure is
    // compared at once.
    for (QAction* menu : window->menuBar()->actions()) {
        entries << menu->text();
        for (QAction* entry : menu->menu()->actions())
            entries << (entry->isSeparator() ? QStringLiteral("-") : entry->objectName() + QLatin1Char('=') + entry->text());
    }
    EXPECT_EQ(entries, (QStringList{"&File", "MenuStampante=Imposta stampante", "-", "MenuChiudi=Chiudi programma", "&?",
                                    "MenuSystemInfo=System Info", "menuInformazioni=Informazioni su"}));
    QStringList buttons;
    for (const char* name : {"CmdAnag", "CmdStampa", "CmdImposta", "CmdVincita", "CmdEmail", "CmdChiudi", "CmdOperatori",
                             "CmdConcessionari", "cmdIndietro", "CmdParametri", "CmdAggiorna", "CmdChiudi1"})
        buttons << window->findChild<QToolButton*>(QLatin1String(name))->text();
    // CmdChiudi1 is expected to carry no text.
    EXPECT_EQ(buttons, (QStringList{"&Anagrafica clienti", "&Stampe", "&Parametri e impostazioni", "&Inserimento vincita",
                                    "Invio &email", "C&hiudi", "&Anagrafica operatori", "&Anagrafica concessionari",
                                    "&Menu precedente", "&Parametri", "&Aggiorna programma", ""}));
    // "Imposta stampante" does nothing.
    window->findChild<QAction*>(QStringLiteral("MenuStampante"))->trigger();
    EXPECT_TRUE(boxes->shown().isEmpty());
}

// Every quick action passes its menu code to the launcher.
TEST_F(SessionTest, QuickActionsPassTheirMenuCodes)
{
    // Each code gets a type-5 menu row running Tidewell.exe with the code as its argument.
    // installStub lets the launches be read back with waitForRuns.
    const QStringList codes{"Anagrafica", "Stampe", "Vincite", "email", "Operatori", "Concessionari",
                            "Parametri", "Tidewell", "Assistenza"};
    for (const QString& code : codes)
        setMenuRow(code, 5, QStringLiteral("Tidewell.exe"), code);
    installStub(QStringLiteral("Tidewell"));
    startProgram();
    FrmMainMenu* window = logIn();
    ASSERT_NE(window, nullptr);
    auto* panel = window->findChild<QWidget*>(QStringLiteral("PanParametri"));

    // Main-grid buttons first. CmdImposta comes last because it opens the parameters panel, where
    // the next five buttons sit.
    for (const char* name : {"CmdAnag", "CmdStampa", "CmdVincita", "CmdEmail", "CmdImposta"})
        click(window, name);
    EXPECT_TRUE(panel->isVisible());
    for (const char* name : {"CmdOperatori", "CmdConcessionari", "CmdParametri", "CmdAggiorna", "CmdChiudi1"})
        click(window, name);
    click(window, "cmdIndietro");
    EXPECT_FALSE(panel->isVisible());
    // Assistenza is reached through an action rather than a button.
    window->findChild<QAction*>(QStringLiteral("Assistenza"))->trigger();

    // Type 5 passes one argument, 'folder,code'. The order of the runs is not relied on, hence the
    // sort before comparing.
    const auto runs = waitForRuns(codes.size());
    ASSERT_EQ(runs.size(), codes.size());
    QStringList seen;
    for (const QStringList& arguments : runs) {
        ASSERT_EQ(arguments.size(), 1);
        EXPECT_TRUE(arguments.first().startsWith(folder + QLatin1Char(',')));
        seen << arguments.first().mid(folder.size() + 1);
    }
    seen.sort();
    QStringList expected = codes;
    expected.sort();
    EXPECT_EQ(seen, expected);
    EXPECT_TRUE(boxes->shown().isEmpty()) << boxes->shownTexts().join(QLatin1Char('|')).toStdString();
}

struct FormCase {
    const char* name;
    int esecuzione;
    // The %P and %N placeholders are replaced below with the folder and the host's value before
    // comparing.
    QStringList expected; // "%P" the program folder, "%N" the host's strDbAccessNolo
};

void PrintTo(const FormCase& c, std::ostream* os)
{
    *os << c.name;
}

class MainWindowProgramForms : public SessionTest, public ::testing::WithParamInterface<FormCase> {};

TEST_P(MainWindowProgramForms, StartTheStubWithTheArgumentForm)
{
    const FormCase& c = GetParam();
    setMenuRow(QStringLiteral("Prova"), c.esecuzione, QStringLiteral("Programma.exe"), QStringLiteral("X"));
    installStub(QStringLiteral("Programma"));
    startProgram();
    FrmMainMenu* window = logIn();
    ASSERT_NE(window, nullptr);

    window->EseguiComando(QStringLiteral("Prova"));

    QStringList expected;
    for (const QString& argument : c.expected)
        expected << QString(argument).replace(QLatin1String("%P"), folder).replace(QLatin1String("%N"), state.host->strDbAccessNolo());
    const auto runs = waitForRuns(1);
    ASSERT_EQ(runs.size(), 1);
    EXPECT_EQ(runs.first(), expected);
    EXPECT_TRUE(boxes->shown().isEmpty()) << boxes->shownTexts().join(QLatin1Char('|')).toStdString();
}

// Type 5 gives 'folder,X'; type 7 gives no arguments; type 9 gives 'folder,DEMO,X'; type 20 gives
// the operator and the host's strDbAccessNolo as two arguments.
INSTANTIATE_TEST_SUITE_P(Session, MainWindowProgramForms,
                         ::testing::Values(FormCase{"Type5", 5, {"%P,X"}}, FormCase{"Type7", 7, {}},
                                           FormCase{"Type9", 9, {"%P,DEMO,X"}}, FormCase{"Type20", 20, {"ADMIN", "%N"}}),
                         [](const ::testing::TestParamInfo<FormCase>& param) { return std::string(param.param.name); });

TEST_F(SessionTest, Type3AnsweredNoStartsNothing)
{
    const QString pluginLog = path(QStringLiteral("plugin.txt"));
    // The environment variable names the file the test plugin writes to; it is unset at the end of
    // the test.
    qputenv("BRX_TESTPLUGIN_LOG", pluginLog.toLocal8Bit());
    setMenuRow(QStringLiteral("Ricostruisci"), 3, QStringLiteral("LauncherTestPlugin.Configura"));
    const QString library = bin + QStringLiteral("/LauncherTestPlugin.so");
    ASSERT_TRUE(QFile::copy(QStringLiteral(BRX_TEST_PLUGIN), library));
    // Registers the copied library under the plugin's name in the bin folder's registry, so a
    // type-3 row can load it.
    platform::components::ComponentRegistry(bin).add({QStringLiteral("LauncherTestPlugin.Configura")}, library);
    startProgram();
    FrmMainMenu* window = logIn();
    ASSERT_NE(window, nullptr);

    boxes->answerBox(Button::No);
    window->EseguiComando(QStringLiteral("Ricostruisci"));
    ASSERT_EQ(boxes->shown().size(), 1);
    // Type 3 asks first, with No as default. Answering No leaves the plugin's log file absent.
    EXPECT_EQ(boxes->shown().first().message.defaultButton, Button::No);
    EXPECT_FALSE(QFile::exists(pluginLog));

    boxes->answerBox(Button::Yes);
    window->EseguiComando(QStringLiteral("Ricostruisci"));
    QFile log(pluginLog);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    // With Yes, the plugin logs each property it receives and then Start, in that order.
    EXPECT_EQ(QString::fromUtf8(log.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts),
              (QStringList{"CodiceStampa=Ricostruisci", "CodiceEsportazione=Ricostruisci", "Codice=0", "Parametri=",
                           "Applicazione=ADMIN", "Start"}));
    qunsetenv("BRX_TESTPLUGIN_LOG");
}

TEST_F(SessionTest, EmptyParametersAskForTheConfigurationAndOpenTheParametersEveryRefresh)
{
    // An empty Parametri table makes every refresh prompt for configuration.
    demo()->execute(QStringLiteral("delete * from Parametri"));
    // The registry names libraries of its own bin/ only.
    const QString library = QDir(bin).filePath(QStringLiteral("TorParametri.so"));
    QFile::remove(library);
    ASSERT_TRUE(QFile::copy(QStringLiteral(BRX_TOR_PARAMETRI), library));
    platform::components::ComponentRegistry(bin).add({QStringLiteral("TorParametri.Configura")}, library);
    startProgram();
    FrmMainMenu* window = logIn();
    ASSERT_NE(window, nullptr);
    const QString title = window->windowTitle();
    const auto parametersForms = [] {
        QList<QWidget*> forms;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (widget->objectName() == QLatin1String("FrmAnagraficaOperatori") && widget->isVisible())
                forms << widget;
        }
        return forms;
    };
    // Two refreshes: each one adds a box, yet only one parameters form is visible after each.
    for (int refresh = 1; refresh <= 2; ++refresh) {
        SCOPED_TRACE(refresh);
        window->AggiornaDati();
        ASSERT_EQ(boxes->shown().size(), refresh) << boxes->shownTexts().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(boxes->shown().last().message.text,
                  QStringLiteral("Parametri non impostati, è necessario procedere alla configurazione per poter "
                                 "utilizzare correttamente il programma."));
        EXPECT_EQ(boxes->shown().last().message.title, QStringLiteral("Configurazione"));
        // The parameters registry opens on its empty table, once.
        const QList<QWidget*> forms = parametersForms();
        ASSERT_EQ(forms.size(), 1);
        EXPECT_EQ(forms.first()->windowTitle(), QStringLiteral("..:: Parametri ::.."));
    }
    // The title keeps its pre-refresh value because there is no parameters row to build it from.
    EXPECT_EQ(window->windowTitle(), title);
    EXPECT_EQ(label(window, "LabVincita"), QStringLiteral("Nessuna vincita registrata"));
    // No parameters: no concessionaire to show, and no placeholder in its place.
    EXPECT_EQ(label(window, "LabConcessionario"), QString());
}

// A parameters row saved without a concessionaire (before the form required
// one) shows an empty concessionaire, and the refresh goes on.
TEST_F(SessionTest, ANullConcessionaireShowsEmptyWithoutABox)
{
    demo()->execute(QStringLiteral("update Parametri set CodConcessionario=Null"));
    startProgram();
    FrmMainMenu* window = logIn();
    ASSERT_NE(window, nullptr);
    // The refresh runs to its end: the title and the last win are filled in even though the
    // concessionaire is null.
    window->AggiornaDati();
    EXPECT_TRUE(boxes->shown().isEmpty()) << boxes->shownTexts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(label(window, "LabConcessionario"), QString());
    EXPECT_EQ(label(window, "lab1_1"), QStringLiteral("Concessionario:"));
    EXPECT_EQ(window->windowTitle(),
              QStringLiteral("..:: Varelo ::..           Sala Giochi Demo         ") + varello::Versione());
    EXPECT_EQ(label(window, "LabVincita"), QStringLiteral("Nessuna vincita registrata"));
}

// Only the buttons in sight answer their Alt keys: Alt+P opens the panel, where
// Alt+A is "Anagrafica operatori" (not the covered "Anagrafica clienti"), and
// Alt+M or Esc goes back.
TEST_F(SessionTest, AltKeysReachTheVisibleButtonsOnly)
{
    for (const QString& code : {QStringLiteral("Anagrafica"), QStringLiteral("Operatori")})
        setMenuRow(code, 5, QStringLiteral("Tidewell.exe"), code);
    installStub(QStringLiteral("Tidewell"));
    startProgram();
    FrmMainMenu* window = logIn();
    ASSERT_NE(window, nullptr);
    // The window must be active for Alt shortcuts to reach it, hence waiting until it is.
    window->show();
    window->activateWindow();
    QApplication::setActiveWindow(window);
    ASSERT_TRUE(waitUntil([&] { return QApplication::activeWindow() == window; }));
    auto* panel = window->findChild<QWidget*>(QStringLiteral("PanParametri"));
    auto* grid = window->findChild<QToolButton*>(QStringLiteral("CmdAnag"));

    QTest::keyClick(window, Qt::Key_P, Qt::AltModifier);
    ASSERT_TRUE(waitUntil([&] { return panel->isVisible(); }));
    // The panel covers the grid, so Alt+A can only match the panel's button.
    EXPECT_FALSE(grid->isVisible()) << "the panel's frame hides the grid";

    QTest::keyClick(window, Qt::Key_A, Qt::AltModifier);
    // The key clicks the button the way a mouse does, after a moment of the event loop.
    ASSERT_TRUE(waitUntil([&] { return !waitForRuns(1, 10).isEmpty(); }));
    const auto runs = waitForRuns(1);
    ASSERT_EQ(runs.size(), 1);
    EXPECT_EQ(runs.first(), QStringList{folder + QStringLiteral(",Operatori")});

    QTest::keyClick(window, Qt::Key_M, Qt::AltModifier);
    ASSERT_TRUE(waitUntil([&] { return !panel->isVisible(); }));
    EXPECT_TRUE(grid->isVisible());

    window->findChild<QToolButton*>(QStringLiteral("CmdImposta"))->click();
    ASSERT_TRUE(panel->isVisible());
    // Escape on the panel goes back to the grid, just as Alt+M does.
    QTest::keyClick(window, Qt::Key_Escape);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_TRUE(grid->isVisible());
    EXPECT_TRUE(boxes->shown().isEmpty()) << boxes->shownTexts().join(QLatin1Char('|')).toStdString();
}

TEST_F(SessionTest, CloseRequestAsksThenOpensTheCloseWindowAndTheBackupOnce)
{
    // FlagBackUp set for ADMIN, so a confirmed close also starts the backup program Dravena.
    demo()->execute(QStringLiteral("update operatori set FlagBackUp=True where CodiceUtente='ADMIN'"));
    installStub(QStringLiteral("Dravena"));
    startProgram();
    FrmMainMenu* window = logIn();
    ASSERT_NE(window, nullptr);

    boxes->answerBox(Button::No);
    window->MenuChiudi_Click();
    ASSERT_EQ(boxes->shown().size(), 1);
    const auto& question = boxes->shown().first().message;
    EXPECT_EQ(question.text, QStringLiteral("Confermi la chiusura del programma?"));
    EXPECT_EQ(question.title, QStringLiteral("Chiusura"));
    EXPECT_EQ(question.icon, Icon::Question);
    // Yes is the default here, unlike the No default of the type-3 question.
    EXPECT_EQ(question.defaultButton, Button::Yes);
    EXPECT_EQ(window->closingWindow(), nullptr);

    // Created here, so it counts only the programs started after this point.
    const ProgramStarts starts;
    boxes->answerBox(Button::Yes);
    window->MenuChiudi_Click();
    QPointer<varello::FrmChiudi> closing = window->closingWindow();
    ASSERT_TRUE(closing);
    EXPECT_TRUE(closing->isVisible());
    boxes->answerBox(Button::Yes);
    window->findChild<QAction*>(QStringLiteral("Chiudi"))->trigger(); // the toolbar's Chiudi: a second request
    EXPECT_EQ(window->closingWindow(), closing.data());

    // The second close request reuses the existing close window and starts no second backup.
    EXPECT_EQ(starts.programs(), QStringList{QStringLiteral("Dravena")}) << "the backup program starts once";
    const auto runs = waitForRuns(1);
    ASSERT_EQ(runs.size(), 1);
    // The backup program receives 'folder,company long name' as its one argument.
    EXPECT_EQ(runs.first(), QStringList{folder + QStringLiteral(",Sala Giochi Demo")});
    // Stops the close window's timer before the test ends.
    closing->findChild<QTimer*>(QStringLiteral("Timer1"))->stop();
}

TEST_F(SessionTest, ClosingTheWindowAsksOnce)
{
    startProgram();
    QPointer<FrmMainMenu> window = logIn();
    ASSERT_TRUE(window);
    boxes->answerBox(Button::No);
    window->close();
    // No keeps the window open and visible.
    EXPECT_TRUE(window && window->isVisible());

    boxes->answerBox(Button::Yes);
    window->close();
    ASSERT_EQ(boxes->shown().size(), 2);
    EXPECT_EQ(boxes->shown().at(1).message.text, QStringLiteral("Confermi la chiusura del programma?"));
    // Through close(), the question carries the Information icon, while the menu request uses
    // Question.
    EXPECT_EQ(boxes->shown().at(1).message.icon, Icon::Information);
    EXPECT_EQ(boxes->shown().at(1).message.defaultButton, Button::Yes);
    // The window is deleted later from the event loop, so the QPointer is polled until it turns
    // null.
    EXPECT_TRUE(waitUntil([&] { return window.isNull(); }));
    varello::FrmChiudi* closing = nullptr;
    // The close window is searched among the top-level widgets, since the destroyed main window
    // can no longer be asked.
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->objectName() == QLatin1String("FrmChiudi"))
            closing = qobject_cast<varello::FrmChiudi*>(top);
    }
    ASSERT_NE(closing, nullptr);
    closing->findChild<QTimer*>(QStringLiteral("Timer1"))->stop();
}

} // namespace
