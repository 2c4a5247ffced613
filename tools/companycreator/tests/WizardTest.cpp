// The wizard's pages and captions: the caption of CmdAvanti decides what a click
// does; the engine's page overlays the others.
#include "tools/companycreator/tests/CreatorFixture.h"

#include "platform/systemdb/SystemConnection.h"
#include "platform/systemdb/UpdateRunLock.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

namespace {

class WizardTest : public CreatorTest {
protected:
    static bool frameShown(fondaria::FrmFondaria& w, int index)
    {
        // isVisibleTo counts a frame as shown even when the window itself was never shown. Every
        // group box from Frame1_0 to Frame1_3 must exist.
        return w.findChild<QGroupBox*>(QStringLiteral("Frame1_%1").arg(index))->isVisibleTo(&w);
    }
    static QList<int> framesShown(fondaria::FrmFondaria& w)
    {
        QList<int> shown;
        // Page 0 plus one page for each of the three engines.
        for (int i = 0; i <= 3; ++i) {
            if (frameShown(w, i))
                shown << i;
        }
        return shown;
    }
};

TEST_F(WizardTest, StartsOnPageZeroWithTheInstallationDefaults)
{
    auto w = wizard();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("..::  Creazione Azienda ::.."));
    EXPECT_EQ(w->page(), 0);
    EXPECT_EQ(framesShown(*w), QList<int>{0});
    EXPECT_EQ(avantiCaption(*w), QStringLiteral("&Avanti"));
    EXPECT_FALSE(w->findChild<QPushButton*>(QStringLiteral("CmdIndietro"))->isEnabled());
    auto* combo = w->findChild<QComboBox*>(QStringLiteral("CmbTipoDB"));
    EXPECT_EQ(combo->count(), 3);
    EXPECT_EQ(combo->itemText(0), QStringLiteral("Ms Access"));
    EXPECT_EQ(combo->itemText(1), QStringLiteral("Ms SQL Server"));
    EXPECT_EQ(combo->itemText(2), QStringLiteral("MySQL"));
    // No engine is preselected, so Avanti cannot leave page 0 yet.
    EXPECT_TRUE(combo->currentText().isEmpty());

    const auto text = [&](const char* name) { return w->findChild<QLineEdit*>(QLatin1String(name))->text(); };
    EXPECT_EQ(text("TxtUtente"), QStringLiteral("Administrator"));
    EXPECT_EQ(text("TxtPwd"), QStringLiteral("qelvo"));
    EXPECT_EQ(text("TxtPwdCnf"), QStringLiteral("qelvo"));
    EXPECT_EQ(text("TxtPortMSSql"), QStringLiteral("1433"));
    EXPECT_EQ(text("TxtUtMSSql"), QStringLiteral("sa"));
    EXPECT_EQ(text("TxtPwdMSSql"), QStringLiteral("qorvintKe7"));
    EXPECT_TRUE(text("TxtHostMysql").isEmpty());
    // The box name is streamed so a failure says which field is not masked.
    for (const char* box : {"TxtPwd", "TxtPwdCnf", "TxtPwdAcc", "TxtPwdMSSql", "TxtPwdMysql"})
        EXPECT_EQ(w->findChild<QLineEdit*>(QLatin1String(box))->echoMode(), QLineEdit::Password) << box;
}

struct PageCase {
    const char* entry;
    const char* captionAfterChoice;
    int pageAfterAvanti;
};

// Makes googletest print a parameter as its engine text in test names and failures.
void PrintTo(const PageCase& c, std::ostream* os) { *os << c.entry; }

class WizardPageTest : public WizardTest, public ::testing::WithParamInterface<PageCase> {};

TEST_P(WizardPageTest, ChoiceThenAvanti)
{
    auto w = wizard();
    choose(*w, QLatin1String(GetParam().entry));
    EXPECT_EQ(avantiCaption(*w), QLatin1String(GetParam().captionAfterChoice));
    // Choosing Access turns the caption into Genera at once because it has no further page, so the
    // navigation checks are skipped.
    if (avantiCaption(*w) == u"&Genera")
        return; // Access: the next click generates
    w->CmdAvanti_Click();
    EXPECT_EQ(w->page(), GetParam().pageAfterAvanti);
    // The engine's frame is shown over frame 0, which stays visible. For MySQL the shown frames
    // are {0, 3}.
    EXPECT_EQ(framesShown(*w), (QList<int>{0, GetParam().pageAfterAvanti}));
    EXPECT_EQ(avantiCaption(*w), QStringLiteral("&Genera"));
    EXPECT_TRUE(w->findChild<QPushButton*>(QStringLiteral("CmdIndietro"))->isEnabled());

    // Indietro hides the engine's frame and puts the caption back to Avanti.
    w->CmdIndietro_Click();
    EXPECT_EQ(w->page(), 0);
    EXPECT_EQ(framesShown(*w), QList<int>{0});
    EXPECT_EQ(avantiCaption(*w), QStringLiteral("&Avanti"));
}

INSTANTIATE_TEST_SUITE_P(Engines, WizardPageTest,
                         ::testing::Values(PageCase{"Ms Access", "&Genera", 1},
                                           PageCase{"Ms SQL Server", "&Avanti", 2},
                                           PageCase{"MySQL", "&Avanti", 3}));

TEST_F(WizardTest, TypingIntoTheEngineBoxClearsIt)
{
    auto w = wizard();
    choose(*w, QStringLiteral("Ms Access"));
    ASSERT_EQ(avantiCaption(*w), QStringLiteral("&Genera"));
    auto* combo = w->findChild<QComboBox*>(QStringLiteral("CmbTipoDB"));
    // Emitting textEdited acts like the user typing. A text that matches no item empties the box
    // and undoes the choice.
    emit combo->lineEdit()->textEdited(QStringLiteral("Ms Accessx"));
    EXPECT_TRUE(combo->currentText().isEmpty());
    EXPECT_EQ(avantiCaption(*w), QStringLiteral("&Avanti"));
    // With no engine chosen, Avanti does nothing and the program does not end.
    w->CmdAvanti_Click(); // nothing chosen: stays on page 0
    EXPECT_EQ(w->page(), 0);
    EXPECT_FALSE(w->programEnded());
}

TEST_F(WizardTest, AChoiceAwayFromPageZeroKeepsTheCaption)
{
    auto w = wizard();
    choose(*w, QStringLiteral("MySQL"));
    w->CmdAvanti_Click();
    // A choice made on an engine page changes neither the page nor the Genera caption.
    choose(*w, QStringLiteral("Ms SQL Server"));
    EXPECT_EQ(w->page(), 3);
    EXPECT_EQ(avantiCaption(*w), QStringLiteral("&Genera"));
}

TEST_F(WizardTest, AnnullaEndsWithoutWriting)
{
    // The suite's bytes are taken before the wizard exists, so any write made by Annulla would
    // show up as a difference.
    const QByteArray before = suiteBytes();
    auto w = wizard();
    w->show();
    w->CmdAnnulla_Click();
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(suiteBytes(), before);
    EXPECT_TRUE(boxes->shown().isEmpty());
}

// The updater was killed halfway: its run row stays and nobody holds its run. The
// wizard tells it as the console does; while an updater runs, its row is no news.
TEST_F(WizardTest, AnUpdateThatStoppedHalfwayIsToldAtTheStart)
{
    auto w = wizard();
    // With no run row there is nothing to tell.
    w->reportInterruptedUpdate();
    EXPECT_TRUE(boxes->shown().isEmpty());

    platform::systemdb::openSystemConnection(folder)->execute(
        QStringLiteral("insert into Tidewell (idData, Orario, descrizione) values (?, ?, ?)"),
        {QDate(2025, 3, 4), QStringLiteral("10:15"), QStringLiteral("Installazione degli aggiornamenti in corso")});
    {
        // While the lock is held, the row belongs to an updater that is still running, so no box
        // is shown.
        const auto running = platform::systemdb::UpdateRunLock::hold(folder);
        w->reportInterruptedUpdate();
        EXPECT_TRUE(boxes->shown().isEmpty());
    }
    // Once the scope has released the lock, the row remains and nobody holds the run, so exactly
    // one box appears.
    w->reportInterruptedUpdate();
    ASSERT_EQ(boxes->shown().size(), 1);
    const platform::ui::Message& box = boxes->shown().at(0).message;
    // The text carries the row's date as day/month/year, its time and its description; \r starts a
    // new line.
    EXPECT_EQ(box.text,
              QStringLiteral("Attenzione!! L'aggiornamento del programma lanciato in data 04/03/2025 alle ore 10:15 si è "
                             "interrotto prima della fine (Installazione degli aggiornamenti in corso).\rAlcuni file "
                             "possono essere ancora quelli della versione precedente: eseguire di nuovo "
                             "l'aggiornamento."));
    EXPECT_EQ(box.icon, platform::ui::Icon::Exclamation);
    EXPECT_EQ(box.title, QStringLiteral("Fondaria"));
    EXPECT_EQ(w->page(), 0); // the wizard goes on
}

} // namespace
