// The console window: its controls, tree, dispatch, sorting, layout and ends.
#include "console/src/UtilityAccess.h"
#include "console/tests/WindowFixture.h"
#include "platform/settings/Settings.h"
#include "platform/systemdb/SystemConnection.h"
#include "platform/clock/Clock.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace {

using amministrazione::kImageRole;
using amministrazione::kKeyRole;

// Every node of the tree: "key|text|image", depth first.
QStringList nodes(QTreeWidget* tree)
{
    // Each entry is key, text and image number joined by '|', taken from the item's custom data
    // roles.
    QStringList all;
    // The iterator visits every item, collapsed ones included, parents before their children.
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        all << (*it)->data(0, kKeyRole).toString() + QLatin1Char('|') + (*it)->text(0) + QLatin1Char('|')
                   + QString::number((*it)->data(0, kImageRole).toInt());
    return all;
}

TEST_F(ConsoleWindowTest, TheTreeHoldsTheFixedNodesThenAPairPerCompany)
{
    // A second company besides the fixture's DEMO, so each company list in the tree has two
    // children.
    ASSERT_TRUE(addMariaDbCompany(QStringLiteral("MARIA")));
    ASSERT_TRUE(openConsole()) << boxText().toStdString();

    // The companies appear twice, under Aziende and under Log, with the company code after the
    // colon in the key. Every other node is fixed.
    EXPECT_EQ(nodes(tree()), (QStringList{"R|Amministrazione|2",
                                          "Aziende|Gestione Aziende|1",
                                          "Aziende:DEMO|DEMO|11",
                                          "Aziende:MARIA|MARIA|12",
                                          "Sicurezza|Sisurezza|1",
                                          "Utenti:|Utenti|4",
                                          "Permessi:|Permessi utente-vista|9",
                                          "Log|Log degli Accessi|7",
                                          "Log:DEMO|DEMO|11",
                                          "Log:MARIA|MARIA|12",
                                          "Manutenzione|Manutenzione|1",
                                          "Sessioni:|Sessioni|3",
                                          "Backup|Backup|14",
                                          "Backup:I|Impostazione Backup|14",
                                          "Backup:M|Backup manuale|14",
                                          "Aggiornamento|Aggiornamento|1",
                                          "Aggiorna:|Aggiorna programma|10"}));
    // The fixed sections open expanded.
    for (const char* expanded : {"R", "Sicurezza", "Manutenzione", "Backup", "Aggiornamento"})
        EXPECT_TRUE(node(QLatin1String(expanded))->isExpanded()) << expanded;
    // Only the two parents of the company lists start collapsed.
    for (const char* closed : {"Aziende", "Log"})
        EXPECT_FALSE(node(QLatin1String(closed))->isExpanded()) << closed;
    // Building the tree must show no message box.
    EXPECT_TRUE(boxLines().isEmpty()) << boxText().toStdString();
}

TEST_F(ConsoleWindowTest, CaptionToolbarMenusAndStatusBar)
{
    // Pins the clock so that the status bar date can be compared exactly.
    const platform::clock::ScopedNow clock(QDateTime(QDate(2026, 12, 14), QTime(10, 30)));
    ASSERT_TRUE(openConsole());
    // The title carries the build's version macros.
    EXPECT_EQ(window->windowTitle(), QStringLiteral("..:: Amministrazione ::..     Ver %1.%2.%3")
                                         .arg(BRX_VERSION_MAJOR)
                                         .arg(BRX_VERSION_MINOR)
                                         .arg(BRX_VERSION_PATCH));
    EXPECT_TRUE(window->windowState() & Qt::WindowMaximized);

    QStringList buttons;
    // Separators are written as "-" so that their positions are checked too.
    for (QAction* action : windowControl<QToolBar>("Toolbar")->actions())
        buttons << (action->isSeparator() ? QStringLiteral("-")
                                          : action->objectName() + QLatin1Char('|') + action->text()
                                                + QLatin1Char('|') + action->toolTip());
    EXPECT_EQ(buttons, (QStringList{"Sessioni|Gestione Sessioni|Sessioni Attive",
                                    "Aggiorna|Aggiornamento|Aggiornamento Strutture", "-",
                                    "Chiudi|Chiudi Programma|Chiudi Amministrazione", "-"}));

    QStringList menus;
    // Each menu's title line is followed by its entries, indented two blanks.
    for (QAction* menu : window->menuBar()->actions()) {
        menus << menu->menu()->objectName() + QLatin1Char('|') + menu->text();
        for (QAction* entry : menu->menu()->actions())
            menus << QStringLiteral("  ") + entry->objectName() + QLatin1Char('|') + entry->text()
                         + (entry->isEnabled() ? QString() : QStringLiteral(" (disabled)"));
    }
    // The utilities entry starts disabled. The utilities test enables it by opening a company view
    // first.
    EXPECT_EQ(menus, (QStringList{"MenuFile|File", "  MenuChiudi|Chiudi", "MenuStrumenti|&Strumenti",
                                  "  MenuStrumentiUtilityDB|&Utility database (disabled)", "MenuInfo|?",
                                  "  MenuInfoSu|Informazioni su"}));

    // Only the date is pinned; the time label is checked just for having text.
    EXPECT_EQ(windowControl<QLabel>("StatusBarData")->text(), QStringLiteral("14/12/2026")) << "the clock's day";
    EXPECT_FALSE(windowControl<QLabel>("StatusBarOra")->text().isEmpty());
    EXPECT_TRUE(windowControl<QTimer>("StatusBarTimer")->isActive());

    // The fixture records each message box as "title|text".
    window->MenuInfoSu_Click();
    EXPECT_EQ(boxLines(), QStringList{QStringLiteral("Info|Amministrazione Brixola")});

    // The sessions view is the first one.
    EXPECT_EQ(shownPanel(), QStringLiteral("PicComandiSezione"));
    // Eight columns, which is why a click on a higher column index changes nothing in the sorting
    // test.
    EXPECT_EQ(headers(), (QStringList{"Nome Pc", "Utente", "Database", "Ip", "Mac", "Ora inizio sessione", "Tipo",
                                      "id"}));
}

// ---- node dispatch -------------------------------------------------------------------

struct NodeCase {
    // The tree key of the node that is clicked.
    const char* key;
    const char* panel;   // the panel shown afterwards ("" none: nothing changed)
    // Empty for nodes that select no company.
    const char* company; // AziendaCorrente afterwards
};

// Lets gtest print a failing case by its key instead of dumping the struct's bytes.
void PrintTo(const NodeCase& c, std::ostream* os)
{
    *os << c.key;
}

class NodeClickTest : public ConsoleWindowTest, public ::testing::WithParamInterface<NodeCase> {};

TEST_P(NodeClickTest, TheKeySaysWhichViewAndWhichCompany)
{
    const NodeCase& c = GetParam();
    ASSERT_TRUE(openConsole());
    // Starts from the users view so that a key which changes nothing leaves PicUtenti shown.
    window->Visualizza(QStringLiteral("Utenti"));
    QTreeWidgetItem* clicked = node(QString::fromUtf8(c.key));
    ASSERT_TRUE(clicked) << c.key;

    window->TreeOperazioni_NodeClick(clicked);

    // An empty panel means the view from before the click is expected to remain.
    EXPECT_EQ(shownPanel(), QString::fromUtf8(*c.panel ? c.panel : "PicUtenti"));
    EXPECT_EQ(state.AziendaCorrente, QString::fromUtf8(c.company));
    EXPECT_TRUE(boxLines().isEmpty()) << boxText().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Console, NodeClickTest,
                         ::testing::Values(NodeCase{"Aziende:DEMO", "PicComandi", "DEMO"},
                                           NodeCase{"Log:DEMO", "PicLogAccessi", "DEMO"},
                                           NodeCase{"Utenti:", "PicUtenti", ""},
                                           NodeCase{"Sessioni:", "PicComandiSezione", ""},
                                           NodeCase{"Aggiorna:", "PicAggiorna", ""},
                                           NodeCase{"Permessi:", "", ""},
                                           NodeCase{"Aziende", "", ""},
                                           NodeCase{"Sicurezza", "", ""},
                                           NodeCase{"R", "", ""},
                                           // The demo's backup rows name programs outside the suite (type 2).
                                           NodeCase{"Backup:I", "", ""},
                                           NodeCase{"Backup:M", "", ""}),
                         [](const auto& param) {
                             // gtest parameter names must be alphanumeric, so the colons are
                             // dropped; the fallback covers a key that would be left empty.
                             QString name = QString::fromUtf8(param.param.key);
                             name.remove(QLatin1Char(':'));
                             return (name.isEmpty() ? QStringLiteral("R") : name).toStdString();
                         });

TEST_F(ConsoleWindowTest, ACompanyNodeShowsTheCommandOfItsEngine)
{
    ASSERT_TRUE(addMariaDbCompany(QStringLiteral("MARIA")));
    addCompany(QStringLiteral("SERVER"), QStringLiteral("Provider=SQLOLEDB;Data Source=127.0.0.1,1;Initial Catalog=D;"
                                                        "User ID=sa;Password=Segreto-77"));
    ASSERT_TRUE(openConsole());
    // Two buttons whose visibility depends on the selected company's database engine.
    auto* compatta = windowControl<QPushButton>("cmdCompatta");
    auto* memoria = windowControl<QPushButton>("cmdSetMemorySQL");

    // DEMO has type 0, which shows the compact button and hides the memory one.
    window->TreeOperazioni_NodeClick(node(QStringLiteral("Aziende:DEMO")));
    EXPECT_FALSE(compatta->isHidden());
    EXPECT_TRUE(memoria->isHidden());
    EXPECT_EQ(state.TipoDatabase, 0);

    // MySQL counts as a server, but its memory is not SQL Server's to set.
    window->TreeOperazioni_NodeClick(node(QStringLiteral("Aziende:MARIA")));
    EXPECT_TRUE(compatta->isHidden());
    EXPECT_TRUE(memoria->isHidden());
    EXPECT_EQ(state.TipoDatabase, 1);
    EXPECT_EQ(state.AziendaCorrente, QStringLiteral("MARIA"));

    // The connection string points at port 1, so opening fails. The memory button still follows
    // the provider, and the info label reports the failure.
    window->TreeOperazioni_NodeClick(node(QStringLiteral("Aziende:SERVER")));
    EXPECT_FALSE(memoria->isHidden());
    EXPECT_EQ(windowControl<QLabel>("LabInfo2")->text(), QStringLiteral("Errore nell'apertura della ditta"));
    // The connection string's password must never reach a message box.
    EXPECT_FALSE(boxText().contains(QStringLiteral("Segreto-77")));

    // A view with no type shows neither.
    window->Visualizza(QStringLiteral("Aziende"), QStringLiteral("DEMO"));
    EXPECT_TRUE(compatta->isHidden());
    EXPECT_TRUE(memoria->isHidden());
}

TEST_F(ConsoleWindowTest, ACompanyCodeHoldingAColonIsCutAtIt)
{
    // The company code itself contains a colon.
    addCompany(QStringLiteral("A:B"), QStringLiteral("x"));
    ASSERT_TRUE(openConsole());
    // The company is taken from after the first colon up to the next one, so "Log:A:B" selects
    // "A".
    window->TreeOperazioni_NodeClick(node(QStringLiteral("Log:A:B")));
    EXPECT_EQ(state.AziendaCorrente, QStringLiteral("A"));
    EXPECT_EQ(windowControl<QLabel>("LabInfoLog")->text(), QStringLiteral("Azienda :> A"));
}

TEST_F(ConsoleWindowTest, TheToolbarShowsItsViewsAndCloses)
{
    ASSERT_TRUE(openConsole());
    // The lower-case key still shows the update view, so toolbar keys are matched without regard
    // to case.
    window->Toolbar_ButtonClick(QStringLiteral("aggiorna"));
    EXPECT_EQ(shownPanel(), QStringLiteral("PicAggiorna"));
    window->Toolbar_ButtonClick(QStringLiteral("Sessioni"));
    EXPECT_EQ(shownPanel(), QStringLiteral("PicComandiSezione"));
    // endedWith records each exit code the window ends the program with.
    EXPECT_TRUE(endedWith.isEmpty());
    window->Toolbar_ButtonClick(QStringLiteral("Chiudi"));
    EXPECT_EQ(endedWith, QList<int>{EXIT_SUCCESS});
}

TEST_F(ConsoleWindowTest, TheMenuAndTheCloseBoxEndTheProgramWithZero)
{
    ASSERT_TRUE(openConsole());
    // The menu both ends the program with 0 and hides the window.
    window->MenuChiudi_Click();
    EXPECT_EQ(endedWith, QList<int>{EXIT_SUCCESS});
    EXPECT_FALSE(window->isVisible());

    endedWith.clear();
    // The first window is deleted so that openConsole builds a fresh one for the close-box case.
    delete window.data();
    ASSERT_TRUE(openConsole());
    // Closing the window ends the program with 0 as well.
    window->close();
    EXPECT_EQ(endedWith, QList<int>{EXIT_SUCCESS});
}

TEST_F(ConsoleWindowTest, TheRealEndClosesTheConnectionsAndDropsTheLock)
{
    ASSERT_TRUE(openConsole());
    ASSERT_TRUE(state.ConnessioneSistema && state.ConnessioneDitta);
    // Closes all four connections and clears the company connection string.
    state.closeConnections();
    EXPECT_FALSE(state.ConnessioneSistema || state.ConnessioneSuite || state.ConnessioneMenu || state.ConnessioneDitta);
    EXPECT_TRUE(state.StringaConnessioneDitta.isEmpty());
    // The exclusive-use check passes again only once the console's lock on the folder is gone.
    EXPECT_NO_THROW(platform::systemdb::checkExclusiveUse(folder));
}

// ---- sorting -------------------------------------------------------------------------

TEST_F(ConsoleWindowTest, AColumnClickSortsAndASecondReversesForEveryLaterView)
{
    // The sessions are added out of name order; the query returns them ordered by computer name.
    addSession(QStringLiteral("CASSA2"), QStringLiteral("BRUNO"), QStringLiteral("DEMO"));
    addSession(QStringLiteral("CASSA1"), QStringLiteral("CARLA"), QStringLiteral("DEMO"));
    addSession(QStringLiteral("CASSA3"), QStringLiteral("ANNA"), QStringLiteral("DEMO"));
    ASSERT_TRUE(openConsole());
    const auto column = [this](int index) {
        QStringList texts;
        for (int i = 0; i < list()->topLevelItemCount(); ++i)
            texts << list()->topLevelItem(i)->text(index);
        return texts;
    };
    EXPECT_EQ(column(0), (QStringList{"CASSA1 ", "CASSA2 ", "CASSA3 "})) << "the query's order";

    // The click index is one-based: 2 sorts the second column, Utente, ascending.
    window->ListaSessioni_ColumnClick(2);
    EXPECT_EQ(column(1), (QStringList{"ANNA", "BRUNO", "CARLA"}));
    // A second click on the same column reverses the direction.
    window->ListaSessioni_ColumnClick(2);
    EXPECT_EQ(column(1), (QStringList{"CARLA", "BRUNO", "ANNA"}));
    // Index 13 is past the eight columns and leaves both the order and the direction unchanged.
    window->ListaSessioni_ColumnClick(13);
    EXPECT_EQ(column(1), (QStringList{"CARLA", "BRUNO", "ANNA"}));
    // Column 1 is the computer name, sorted in the descending direction kept from before.
    window->ListaSessioni_ColumnClick(1);
    EXPECT_EQ(column(0), (QStringList{"CASSA3 ", "CASSA2 ", "CASSA1 "})) << "another column, the same direction";

    // A refresh reloads the list and applies the same sort again.
    window->CmdAggiornaSessioni_Click();
    EXPECT_EQ(column(0), (QStringList{"CASSA3 ", "CASSA2 ", "CASSA1 "})) << "still sorted";
}

// ---- layout on the window --------------------------------------------------------------

TEST_F(ConsoleWindowTest, TheSplitterDraggedTo200IsLaidOutAt1500)
{
    ASSERT_TRUE(openConsole());
    // Leaves the maximized state so that resize takes effect.
    window->showNormal();
    window->resize(900, 600);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    auto* handle = windowControl<QWidget>("imgSplitter");
    auto* left = windowControl<QFrame>("Picture1");
    auto* lista = windowControl<QFrame>("Lista");
    ASSERT_TRUE(handle && left && lista);
    // 3540 twips at 15 twips per pixel gives 236 pixels.
    ASSERT_EQ(left->width(), 3540 / 15);

    // Dragged by the mouse to 200 twips from the window's left edge.
    const QPoint grip(handle->width() / 2, handle->height() / 2);
    QTest::mousePress(handle, Qt::LeftButton, {}, grip);
    // The move is given in handle coordinates, landing about 13 pixels (200 twips) from the
    // window's left edge while the left button is held.
    QMouseEvent move(QEvent::MouseMove, QPointF(grip.x() - handle->x() + 200 / 15, grip.y()),
                     handle->mapToGlobal(QPointF(grip.x() - handle->x() + 200 / 15, grip.y())), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(handle, &move);
    EXPECT_EQ(left->width(), 3540 / 15) << "the panes do not move while dragging";
    QTest::mouseRelease(handle, Qt::LeftButton, {}, QPoint(grip.x() - handle->x() + 200 / 15, grip.y()));
    // 200 twips is below the 1500-twip minimum, so the left pane becomes 100 pixels wide.
    EXPECT_EQ(left->width(), 1500 / 15);
    EXPECT_EQ(handle->x(), 1500 / 15);
    // The list starts after the 150-twip handle: (1500 + 150) / 15 = 110 pixels.
    EXPECT_EQ(lista->x(), (1500 + 150) / 15);

    // And to the far right: the list keeps its 1500 twips.
    window->SizeControls(99999);
    EXPECT_EQ(lista->width(), 1500 / 15);
}

TEST_F(ConsoleWindowTest, ThePanesFillTheWindowBetweenTheTitlesAndTheStatusBar)
{
    ASSERT_TRUE(openConsole());
    window->showNormal();
    window->resize(900, 600);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    const auto box = [this](const char* name) {
        QWidget* control = windowControl<QWidget>(name);
        // Maps each control into window coordinates so that nested controls can be compared.
        return QRect(control->mapTo(window, QPoint(0, 0)), control->size());
    };
    const QRect titles = box("picTitles");
    const QRect status = box("StatusBar");
    for (const char* pane : {"Picture1", "Lista"}) {
        // QRect::bottom is top plus height minus one, hence the +1 and -1 around the neighbouring
        // controls.
        EXPECT_EQ(box(pane).top(), titles.bottom() + 1) << pane;
        EXPECT_EQ(box(pane).bottom(), status.top() - 1) << pane;
    }
    EXPECT_EQ(box("Lista").right(), titles.right());
    // 360 twips gives a 24-pixel title strip.
    EXPECT_EQ(titles.height(), 360 / 15);
    // The command panel over the list, 120 twips in, 1200 high.
    const QRect lista = box("Lista");
    const QRect panel = box("PicComandiSezione");
    // 120 twips is 8 pixels in from the list's top-left corner, and the panel is 80 pixels high.
    EXPECT_EQ(panel.topLeft(), lista.topLeft() + QPoint(120 / 15, 120 / 15));
    EXPECT_EQ(panel.height(), 1200 / 15);
    EXPECT_EQ(box("ListaSessioni").top(), panel.bottom() + 1);
    EXPECT_EQ(box("ListaSessioni").bottom(), lista.bottom());
}

TEST_F(ConsoleWindowTest, ANarrowWindowGoesBackTo3000Twips)
{
    ASSERT_TRUE(openConsole());
    window->showNormal();
    // 2000 twips is 133 pixels, below the 3000-twip (200-pixel) minimum width.
    window->resize(2000 / 15, 400);
    // Lets the window apply its minimum width before the check.
    QCoreApplication::processEvents();
    EXPECT_GE(window->width(), 3000 / 15);
}

// ---- the utilities ----------------------------------------------------------------------

TEST_F(ConsoleWindowTest, OnlyTheDaysCodeOpensTheUtilities)
{
    ASSERT_TRUE(openConsole());
    // The entry is there while a company view is up to date: the window works on that company.
    window->TreeOperazioni_NodeClick(node(QStringLiteral("Aziende:DEMO")));
    // Drops the boxes recorded so far, so that only the three code prompts below are counted.
    boxes->clear();
    // The installation's arithmetic on 08/10/2025: 8 * 37 + 10 * 211 + 2025 * 3 + 4711.
    const platform::clock::ScopedNow day(QDateTime(QDate(2025, 10, 8), QTime(10, 0)));
    const std::optional<QString> code = QStringLiteral("13192");
    QStringList opened;
    // Runs inside a modal dialog's event loop, records the dialog's name and rejects it, so the
    // click call returns.
    const auto closeModal = [&opened] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            opened << modal->objectName();
            static_cast<QDialog*>(modal)->reject();
        }
    };

    // A wrong code is answered. The queued close only runs at processEvents below, finds no modal
    // and records nothing.
    boxes->answerInput(QStringLiteral("12345"));
    QTimer::singleShot(0, closeModal);
    window->MenuStrumentiUtilityDB_Click();
    // A cancelled prompt also opens nothing.
    boxes->answerInput(std::nullopt);
    window->MenuStrumentiUtilityDB_Click();
    QCoreApplication::processEvents();
    EXPECT_TRUE(opened.isEmpty()) << "a wrong code opens nothing";
    EXPECT_TRUE(boxLines().isEmpty()) << "and says nothing";

    boxes->answerInput(*code);
    QTimer::singleShot(0, closeModal);
    window->MenuStrumentiUtilityDB_Click();
    EXPECT_EQ(opened, QStringList{QStringLiteral("frmUtilityDatabase")});
    // Three prompts, one per click since the clear, each recorded as a box.
    ASSERT_EQ(boxes->shown().size(), 3);
    EXPECT_EQ(boxes->shown().first().message.text, QStringLiteral("Inserire il codice per accedere alle utility avanzate"));
    EXPECT_EQ(boxes->shown().first().message.title, QStringLiteral("Password richiesta"));
}

TEST(UtilityAccess, TheCodeFollowsTheDateAndTheInstallationsArithmetic)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString programFolder = folder.path() + QLatin1Char('/');
    // With no factors in the installation settings there is no code at all.
    EXPECT_FALSE(amministrazione::utilityAccessCode(programFolder, QDate(2025, 3, 4))) << "no arithmetic, no code";
    platform::settings::InstallationSettings settings(programFolder);
    settings.setValue(QStringLiteral("Amministrazione"), QStringLiteral("UtilityDayFactor"), QStringLiteral("2"));
    settings.setValue(QStringLiteral("Amministrazione"), QStringLiteral("UtilityMonthFactor"), QStringLiteral("3"));
    settings.setValue(QStringLiteral("Amministrazione"), QStringLiteral("UtilityYearFactor"), QStringLiteral("5"));
    settings.setValue(QStringLiteral("Amministrazione"), QStringLiteral("UtilityOffset"), QStringLiteral("7"));
    // Day 4 times 2, month 3 times 3, year times 5, plus 7, gives 10149.
    EXPECT_EQ(amministrazione::utilityAccessCode(programFolder, QDate(2025, 3, 4)),
              QString::number(4 * 2 + 3 * 3 + 2025 * 5 + 7));
    // The next day gives a different code.
    EXPECT_NE(amministrazione::utilityAccessCode(programFolder, QDate(2025, 3, 5)),
              amministrazione::utilityAccessCode(programFolder, QDate(2025, 3, 4)));
    // An empty answer is never accepted, even when a code exists.
    EXPECT_FALSE(amministrazione::isUtilityAccessCode(programFolder, QDate(2025, 3, 4), QString()));
}

} // namespace
