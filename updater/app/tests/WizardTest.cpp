// The update wizard: its load, its pages, its end.
#include "platform/db/Recordset.h"
#include "platform/errors/Error.h"
#include "updater/app/FrmAggiornamento.h"
#include "updater/app/ModTidewell.h"
#include "updater/app/PlaceholderUpdateRun.h"
#include "updater/app/UpdateRun.h"
#include "updater/app/tests/TidewellFixture.h"

#include <QDate>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QProcess>
#include <QStackedWidget>
#include <QTreeWidget>

using tidewell::FrmAggiornamento;

namespace {

// Each test opens the system and suite databases first, as the program's start-up does. It then
// builds the wizard either with the placeholder run or with a run of its own that records the
// stages.
class TidewellWizardTest : public TidewellTest {
protected:
    void SetUp() override
    {
        TidewellTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(openDatabases());
    }

    std::unique_ptr<FrmAggiornamento> loadWizard()
    {
        auto wizard = std::make_unique<FrmAggiornamento>(state, std::make_unique<tidewell::PlaceholderUpdateRun>(state));
        wizard->show();
        return wizard;
    }

    static QPushButton* button(FrmAggiornamento& wizard, const char* name)
    {
        return wizard.findChild<QPushButton*>(QLatin1String(name));
    }
    static int shownPage(FrmAggiornamento& wizard)
    {
        // "Fr" is the stacked widget of the pages, so its index is the page on screen; the tests
        // compare it with the wizard's own page().
        return wizard.findChild<QStackedWidget*>(QStringLiteral("Fr"))->currentIndex();
    }
};

// Loading writes one run row, stamped with the fixture's day and a time of the form HH:mm:ss.
// Cancelling hides the wizard and deletes that row without showing a box.
TEST_F(TidewellWizardTest, TheRunRowLastsFromTheLoadToTheClose)
{
    auto wizard = loadWizard();
    EXPECT_EQ(wizard->windowTitle(), QStringLiteral("..:: Tidewell III ::..  - Ver %1.%2.%3")
                                         .arg(BRX_VERSION_MAJOR)
                                         .arg(BRX_VERSION_MINOR)
                                         .arg(BRX_VERSION_PATCH));
    EXPECT_EQ(runRows(), QStringList{QStringLiteral("Collegamento al server degli aggiornamenti in corso")});
    const auto row = sistema()->openRecordset(QStringLiteral("select * from Tidewell"));
    EXPECT_EQ(row->value(QStringLiteral("idData")).toDate(), QDate(2025, 6, 9));
    EXPECT_TRUE(QTime::fromString(row->text(QStringLiteral("Orario")), QStringLiteral("HH:mm:ss")).isValid());

    wizard->CmdAnnulla_Click();
    EXPECT_FALSE(wizard->isVisible());
    EXPECT_TRUE(runRows().isEmpty());
    EXPECT_TRUE(boxes->shown().isEmpty()) << boxLines(*boxes).join(QLatin1Char('\n')).toStdString();
}

TEST_F(TidewellWizardTest, TheLoadReplacesTheRowsItFinds)
{
    // Two rows left by an earlier run are already in the table before the load.
    sistema()->execute(QStringLiteral("insert into Tidewell (descrizione) values (?)"), {QStringLiteral("vecchia")});
    sistema()->execute(QStringLiteral("insert into Tidewell (descrizione) values (?)"), {QStringLiteral("altra")});
    auto wizard = loadWizard();
    EXPECT_EQ(runRows(), QStringList{QStringLiteral("Collegamento al server degli aggiornamenti in corso")});
    // No updater holds the run those rows belong to: it stopped halfway, and is told so.
    ASSERT_EQ(boxes->shown().size(), 1) << boxLines(*boxes).join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(boxes->shown().first().message.text.contains(QStringLiteral("si è interrotto prima della fine")))
        << boxLines(*boxes).join(QLatin1Char('\n')).toStdString();
}

TEST_F(TidewellWizardTest, TheRowsOfARunStillGoingAreReplacedSilently)
{
    sistema()->execute(QStringLiteral("insert into Tidewell (descrizione) values (?)"), {QStringLiteral("in corso")});
    {
        QProcess running;
        // flock takes the lock file beside Licenza.mdb exclusively and prints "held" once it has
        // it, so the wait below returns only when another process owns the run. Through exec,
        // sleep keeps the lock for up to 60 seconds, until the kill.
        running.start(QStringLiteral("flock"), {QStringLiteral("-x"), state.percorso + QStringLiteral("Licenza.mdb.update.lock"),
                                                 QStringLiteral("-c"), QStringLiteral("echo held; exec sleep 60")});
        ASSERT_TRUE(running.waitForReadyRead(10000));
        // Loaded while the lock is held, the wizard replaces the earlier row without the box for
        // an interrupted run.
        auto wizard = loadWizard();
        running.kill();
        running.waitForFinished(10000);
    }
    EXPECT_TRUE(boxes->shown().isEmpty()) << boxLines(*boxes).join(QLatin1Char('\n')).toStdString();
}

TEST_F(TidewellWizardTest, WithoutTheRunTableTheLoadGoesOnSilently)
{
    // Without the table no run row can be written, yet the load and the close still show no box
    // and all four modules appear.
    sistema()->execute(QStringLiteral("drop table Tidewell"));
    auto wizard = loadWizard();
    EXPECT_TRUE(boxes->shown().isEmpty()) << boxLines(*boxes).join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(wizard->findChild<QTreeWidget*>(QStringLiteral("ListaModuli"))->topLevelItemCount(), 4);
    wizard->close();
    EXPECT_TRUE(boxes->shown().isEmpty());
}

TEST_F(TidewellWizardTest, TheModuleListShowsEveryModuleTicked)
{
    auto wizard = loadWizard();
    auto* list = wizard->findChild<QTreeWidget*>(QStringLiteral("ListaModuli"));
    ASSERT_EQ(list->topLevelItemCount(), 4);
    EXPECT_EQ(list->headerItem()->text(0), QStringLiteral("Modulo"));
    EXPECT_EQ(list->headerItem()->text(1), QStringLiteral("Descrizione"));
    // Each width is its figure divided by 15 in integer arithmetic: 1890 / 15 = 126 and 6900 / 15
    // = 460.
    EXPECT_EQ(list->columnWidth(0), 1890 / 15);
    EXPECT_EQ(list->columnWidth(1), 6900 / 15);
    const QStringList expected[] = {
        {QStringLiteral("P"), QStringLiteral("Base"), QStringLiteral("Gestione registro vincite base")},
        {QStringLiteral("C"), QStringLiteral("Completa"), QStringLiteral("Gestione registro della clientela completo")},
        {QStringLiteral("S"), QStringLiteral("Scanner"), QStringLiteral("Gestione automatica scanner")},
        {QStringLiteral("E"), QStringLiteral("Email"), QStringLiteral("Invio automatico Email")},
    };
    for (int i = 0; i < 4; ++i) {
        const QTreeWidgetItem* row = list->topLevelItem(i);
        // Column 0 keeps the module's letter as user data and shows its name; column 1 holds the
        // description.
        EXPECT_EQ((QStringList{row->data(0, Qt::UserRole).toString(), row->text(0), row->text(1)}), expected[i]);
        EXPECT_EQ(row->checkState(0), Qt::Checked);
        EXPECT_FALSE(row->icon(0).isNull());
    }
}

TEST_F(TidewellWizardTest, PagesMoveOnThroughTheGateAndBack)
{
    auto wizard = loadWizard();
    EXPECT_EQ(shownPage(*wizard), 0);
    EXPECT_FALSE(button(*wizard, "CmdIndietro")->isEnabled());

    // Passing the gate lands on page 2, the first phase: Bar1 stands at 1 and its first label,
    // Ls1_0, is bold.
    passTheGate(*wizard);
    EXPECT_EQ(wizard->page(), 2);
    EXPECT_EQ(shownPage(*wizard), 2);
    EXPECT_EQ(wizard->phase(), 1);
    EXPECT_EQ(wizard->findChild<QProgressBar*>(QStringLiteral("Bar1"))->value(), 1);
    EXPECT_TRUE(wizard->findChild<QLabel*>(QStringLiteral("Ls1_0"))->font().bold());
    EXPECT_TRUE(button(*wizard, "CmdAvanti")->isEnabled());
    EXPECT_TRUE(button(*wizard, "CmdIndietro")->isEnabled());

    // The first Back goes to page 1, not to the gate. The second reaches the welcome page, where
    // Back is disabled again.
    wizard->CmdIndietro_Click();
    EXPECT_EQ(shownPage(*wizard), 1) << "going back does not show the gate again";
    wizard->CmdIndietro_Click();
    EXPECT_EQ(shownPage(*wizard), 0);
    EXPECT_FALSE(button(*wizard, "CmdIndietro")->isEnabled());
    EXPECT_TRUE(button(*wizard, "CmdAvanti")->isEnabled());

    passTheGate(*wizard);
    EXPECT_EQ(wizard->page(), 2);
    // From page 2, Next shows the last page: Next becomes Fine and Back is disabled. The run row
    // stays, and the program has not ended.
    wizard->CmdAvanti_Click();
    EXPECT_EQ(shownPage(*wizard), 3);
    EXPECT_EQ(button(*wizard, "CmdAvanti")->text(), QStringLiteral("Fine"));
    EXPECT_FALSE(button(*wizard, "CmdIndietro")->isEnabled());
    EXPECT_EQ(runRows().size(), 1);
    EXPECT_TRUE(endedWith.isEmpty());

    // Fine deletes the run row and ends the program with code 0, which the fixture records in
    // endedWith instead of exiting.
    wizard->CmdAvanti_Click();
    EXPECT_TRUE(runRows().isEmpty()) << "the finish removes the run row";
    EXPECT_EQ(endedWith, QList<int>{0});
    EXPECT_TRUE(boxes->shown().isEmpty()) << boxLines(*boxes).join(QLatin1Char('\n')).toStdString();
}

// Records what the wizard asks of the update stages.
class RecordingRun : public tidewell::UpdateRun {
public:
    // The list is held by reference, so it must outlive the run; each override only appends the
    // name of its stage.
    explicit RecordingRun(QStringList& calls) : m_calls(calls) {}
    void start(FrmAggiornamento&) override { m_calls << QStringLiteral("start"); }
    void finish(FrmAggiornamento&) override { m_calls << QStringLiteral("finish"); }
    void updateDatabases(FrmAggiornamento&) override { m_calls << QStringLiteral("updateDatabases"); }
    void reportFailures(FrmAggiornamento&) override { m_calls << QStringLiteral("reportFailures"); }

private:
    QStringList& m_calls;
};

// start comes once, when the gate leads to the progress page. Aggiorna on the next page asks for
// updateDatabases and Fine asks for finish; reportFailures is not asked for in this run.
TEST_F(TidewellWizardTest, TheStagesAreStartedOnTheProgressPageAndFinishedByFine)
{
    QStringList calls;
    FrmAggiornamento wizard(state, std::make_unique<RecordingRun>(calls));
    wizard.show();
    passTheGate(wizard);
    EXPECT_EQ(calls, QStringList{QStringLiteral("start")});
    wizard.CmdAvanti_Click();
    wizard.CmdAggiorna_Click();
    wizard.CmdAvanti_Click();
    EXPECT_EQ(calls, (QStringList{QStringLiteral("start"), QStringLiteral("updateDatabases"), QStringLiteral("finish")}));
}

// Closed without the gate ever being passed and with allOk false, the wizard asks the run only for
// reportFailures, and it still deletes the run row.
TEST_F(TidewellWizardTest, AfterAFailedUnpackTheUnloadReportsIt)
{
    QStringList calls;
    {
        FrmAggiornamento wizard(state, std::make_unique<RecordingRun>(calls));
        wizard.show();
        state.allOk = false;
        wizard.close();
    }
    EXPECT_EQ(calls, QStringList{QStringLiteral("reportFailures")});
    EXPECT_TRUE(runRows().isEmpty());
}

TEST_F(TidewellWizardTest, AModuleRowThatFailsShowsItsErrorOnceAndTheNextFollows)
{
    QTreeWidget list;
    // The icon loader throws for image 9. CaricaModuli shows that error once, in a box with the
    // program's title, drops that row and goes on, so three rows remain and Email, the last, sits
    // at index 2.
    tidewell::CaricaModuli(&list, [](int image) {
        if (image == 9)
            throw platform::Error(35600, QStringLiteral("Indice non compreso nell'intervallo"));
        return QIcon();
    });
    EXPECT_EQ(list.topLevelItemCount(), 3);
    EXPECT_EQ(list.topLevelItem(2)->text(0), QStringLiteral("Email"));
    EXPECT_EQ(boxLines(*boxes), QStringList{QStringLiteral("Tidewell|Indice non compreso nell'intervallo")});
}

TEST_F(TidewellWizardTest, TheAntivirusHint)
{
    auto wizard = loadWizard();
    // Command1 only shows the antivirus hint, in one box with the program's title.
    wizard->Command1_Click();
    EXPECT_EQ(boxLines(*boxes),
              QStringList{QStringLiteral("Tidewell|Attenzione!!! In caso di antivirus Avast cliccare sulla 'a' presente sulla "
                                         "taskbar andare su protezione standard, personalizza, 'Analizzatore "
                                         "(avanzato)' e deselezionare controllare nuovi file o modificati. Questo "
                                         "permette di scaricare correttamente gli aggiornamenti del programma.")});
}

} // namespace
