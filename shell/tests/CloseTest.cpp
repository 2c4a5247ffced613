// The close window's 20 steps after a real login.
#include "shell/tests/SessionFixture.h"

#include "platform/db/Recordset.h"
#include "platform/host/Applicazione.h"
#include "shell/src/FrmChiudi.h"
#include "shell/src/FrmMainMenu.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QTest>
#include <QTimer>

using platform::ui::Button;
using varello::FrmChiudi;
using varello::FrmMainMenu;

namespace {

class CloseTest : public SessionTest {
protected:
    // Logs in, confirms the close request; the close window, its timer stopped.
    FrmChiudi* closeWindow()
    {
        // Starts the program and logs in; if the login gives no main window this returns nullptr,
        // so each caller's ASSERT on the result stops the test there.
        startProgram();
        main = logIn();
        if (!main)
            return nullptr;
        // The close menu first asks "Confermi la chiusura del programma?", so a Yes is queued
        // before the click; that box consumes the answer.
        boxes->answerBox(Button::Yes);
        main->MenuChiudi_Click();
        FrmChiudi* closing = main->closingWindow();
        if (closing)
            closing->findChild<QTimer*>(QStringLiteral("Timer1"))->stop();
        // Cleared so later checks on shown boxes see only those raised by the close steps.
        boxes->clear();
        return closing;
    }

    int activeSessions() const
    {
        // Rows of Connessioni in the licence registry with attiva nonzero: 1 while the session is
        // open, 0 once the host is gone.
        return licenza()->scalar(QStringLiteral("select count(*) from Connessioni where attiva<>0")).toInt();
    }

    // A QPointer, so it turns null when the main window is deleted at step 16 and the tests can
    // wait for that.
    QPointer<FrmMainMenu> main;
};

TEST_F(CloseTest, TwentyStepsInOrder)
{
    // Of these three files in scratch, step 15 removes only stampa.mdb; the hidden file and the
    // file in the subfolder must survive.
    writeFile(QStringLiteral("scratch/stampa.mdb"), "x");
    writeFile(QStringLiteral("scratch/.nascosto"), "x");
    writeFile(QStringLiteral("scratch/sotto/file.txt"), "x");
    QPointer<FrmChiudi> closing = closeWindow();
    ASSERT_TRUE(closing);
    // As the login's backup search leaves them.
    brixola()->execute(QStringLiteral("insert into aziende (CodiceAzienda, Simulazione, Demo, Master) values ('SIM', True, True, True)"));
    EXPECT_EQ(closing->windowTitle(), QString());
    // No title bar, and the other windows wait for the end.
    EXPECT_TRUE(closing->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(closing->windowModality(), Qt::ApplicationModal);
    EXPECT_EQ(closing->findChild<QLabel*>(QStringLiteral("Label1"))->text(), QStringLiteral("Chiusura archivi in corso"));
    EXPECT_EQ(closing->findChild<QProgressBar*>(QStringLiteral("Bar1"))->maximum(), 20);
    EXPECT_EQ(closing->findChild<QTimer*>(QStringLiteral("Timer1"))->interval(), 300);
    // ChiudiFinestre already reports true once the close is confirmed, before any step has run.
    EXPECT_TRUE(state.host->ChiudiFinestre());
    EXPECT_EQ(activeSessions(), 1);

    // Ticks until the window reports the given step, or until the window is gone, since the
    // QPointer turns null once the window deletes itself and the loop must not call a deleted
    // object.
    const auto tick = [&](int until) {
        while (closing && closing->step() < until)
            closing->Timer1_Timer();
    };
    // Step 10 removes the simulation company inserted above: the count is 1 when step 9 is reached
    // and 0 at step 10.
    tick(9);
    EXPECT_EQ(brixola()->scalar(QStringLiteral("select count(*) from aziende where simulazione<>0")).toInt(), 1);
    tick(10);
    EXPECT_EQ(brixola()->scalar(QStringLiteral("select count(*) from aziende where simulazione<>0")).toInt(), 0);
    tick(14);
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("scratch/stampa.mdb"))));
    tick(15);
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("scratch/stampa.mdb"))));
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("scratch/.nascosto"))));
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("scratch/sotto/file.txt"))));
    // At step 15 the main window is still shown; it is deleted at step 16, and that deletion is
    // deferred, hence the waitUntil.
    EXPECT_TRUE(main && main->isVisible());
    tick(16);
    EXPECT_TRUE(waitUntil([&] { return main.isNull(); }));
    tick(17);
    // Step 17 writes nothing to the access log; by step 18 the "Chiusura" row is there, the host
    // is released, and the program has not ended yet.
    EXPECT_EQ(accessLog(*demo()), QStringList{QStringLiteral("ADMIN|Login Ok|null")});
    tick(18);
    EXPECT_EQ(accessLog(*demo()), (QStringList{"ADMIN|Login Ok|null", "ADMIN|Chiusura|null"}));
    EXPECT_EQ(state.host, nullptr);
    EXPECT_TRUE(endings.isEmpty());
    tick(20);
    // endings collects the program's exit codes: a single 0 once step 20 has run.
    EXPECT_EQ(endings, QList<int>{0});
    EXPECT_EQ(activeSessions(), 0) << "the host went, and with it the session";
    // On failure the texts of any boxes shown are joined for the message.
    EXPECT_TRUE(boxes->shown().isEmpty()) << boxes->shownTexts().join(QLatin1Char('|')).toStdString();
}

TEST_F(CloseTest, NoClosingRowWithoutAnOperator)
{
    FrmChiudi* closing = closeWindow();
    ASSERT_NE(closing, nullptr);
    // With no operator the 20 steps still run to a 0 exit, but no "Chiusura" row is written.
    state.operatore.clear();
    for (int i = 0; i < 20; ++i)
        closing->Timer1_Timer();
    EXPECT_EQ(accessLog(*demo()), QStringList{QStringLiteral("ADMIN|Login Ok|null")});
    EXPECT_EQ(endings, QList<int>{0});
}

// The whole sequence on its own timer: about six seconds, then the end.
TEST_F(CloseTest, RunsOnItsTimerToTheEnd)
{
    FrmChiudi* closing = closeWindow();
    ASSERT_NE(closing, nullptr);
    // Restarts the timer closeWindow stopped, so the sequence runs on its own 300 ms interval: 20
    // ticks, about six seconds, before endings gets its code.
    closing->findChild<QTimer*>(QStringLiteral("Timer1"))->start();
    ASSERT_TRUE(waitUntil([&] { return !endings.isEmpty(); }));
    EXPECT_EQ(endings, QList<int>{0});
    EXPECT_EQ(accessLog(*demo()).last(), QStringLiteral("ADMIN|Chiusura|null"));
}

// Nobody can stop the sequence halfway: Esc and the window's own close button
// leave it running, on the close window and on the logout window alike.
TEST_F(CloseTest, EscapeOrClosingTheWindowDoesNotStopTheSequence)
{
    QPointer<FrmChiudi> closing = closeWindow();
    ASSERT_TRUE(closing);
    // The logout window is built directly; the QPointer shows whether Esc or close deleted it.
    auto* logout = new varello::FrmChiusura(state);
    QPointer<QWidget> logoutWindow = logout;
    // Both windows go through the same Esc and close attempt, each with its own Timer1 running.
    for (QWidget* window : {static_cast<QWidget*>(closing.data()), static_cast<QWidget*>(logout)}) {
        auto* timer = window->findChild<QTimer*>(QStringLiteral("Timer1"));
        timer->start();
        window->show();
        QTest::keyClick(window, Qt::Key_Escape);
        window->close();
        // Whatever the key and the close left for the event loop, a deferred delete too, is done.
        QCoreApplication::sendPostedEvents();
        // The plain call does not run deferred deletes, so they are asked for explicitly: a
        // deleteLater left by Esc or close takes effect here, before the check.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // ASSERT rather than EXPECT, so the loop never touches a window that was deleted.
        ASSERT_TRUE(closing && logoutWindow) << "a window of the sequence went";
        EXPECT_TRUE(window->isVisible()) << window->objectName().toStdString();
        EXPECT_TRUE(timer->isActive()) << window->objectName().toStdString();
        // Stopped after the check, so the manual ticks below alone drive the close window.
        timer->stop();
    }
    for (int i = 0; i < 20; ++i)
        closing->Timer1_Timer();
    EXPECT_EQ(endings, QList<int>{0});
    EXPECT_EQ(accessLog(*demo()).last(), QStringLiteral("ADMIN|Chiusura|null"));
}

// A module's window in editing, with a record form's own close box.
class EditingForm : public QWidget {
protected:
    void closeEvent(QCloseEvent* event) override
    {
        // Asks with No as the default; any answer other than Yes ignores the close event, so the
        // form stays open and its close reports failure.
        if (platform::ui::MsgBox(QStringLiteral("Modifica in corso non salvata!\rAnnulli le modifiche?"),
                                 Button::Yes | Button::No, platform::ui::Icon::Exclamation, QStringLiteral("Avviso"),
                                 Button::No, this)
            != Button::Yes) {
            event->ignore();
            return;
        }
        event->accept();
    }
};

// The program's close asks each open module window first, as its own close
// box does; "No" there keeps the program open and the close flag unset.
TEST_F(CloseTest, AFormInEditingIsAskedFirstAndNoKeepsTheProgramOpen)
{
    startProgram();
    main = logIn();
    ASSERT_TRUE(main);
    EditingForm form;
    form.show();
    // The order the boxes must appear in: the program's confirmation first, then the editing
    // form's own box.
    const QStringList asked{QStringLiteral("Confermi la chiusura del programma?"),
                            QStringLiteral("Modifica in corso non salvata!\rAnnulli le modifiche?")};

    // Answers are used in queue order: Yes confirms the program close, No refuses to drop the
    // edits.
    boxes->answerBox(Button::Yes);
    boxes->answerBox(Button::No);
    main->MenuChiudi_Click();
    EXPECT_EQ(boxes->shownTexts(), asked);
    EXPECT_FALSE(main->closingWindow());
    EXPECT_TRUE(form.isVisible());
    EXPECT_FALSE(state.host->ChiudiFinestre());

    // The title bar's close: the same, and the main window stays.
    boxes->clear();
    boxes->answerBox(Button::Yes);
    boxes->answerBox(Button::No);
    // close() returns false because the form's ignored close event stops the main window's close
    // too.
    EXPECT_FALSE(main->close());
    EXPECT_EQ(boxes->shownTexts(), asked);
    EXPECT_TRUE(main->isVisible());
    EXPECT_FALSE(main->closingWindow());

    boxes->clear();
    // Yes to both: the form closes, and only then is the close window created and the close flag
    // set.
    boxes->answerBox(Button::Yes);
    boxes->answerBox(Button::Yes);
    main->MenuChiudi_Click();
    EXPECT_EQ(boxes->shownTexts(), asked);
    EXPECT_FALSE(form.isVisible());
    FrmChiudi* closing = main->closingWindow();
    ASSERT_TRUE(closing);
    // Stopped so the sequence does not run on while the test ends.
    closing->findChild<QTimer*>(QStringLiteral("Timer1"))->stop();
    EXPECT_TRUE(state.host->ChiudiFinestre());
}

} // namespace

namespace {

// The logout: the main window goes at step 16, the login comes back at 20.
TEST_F(SessionTest, LogoutShowsTheLoginAgain)
{
    startProgram();
    QPointer<FrmMainMenu> window = logIn();
    ASSERT_TRUE(window);
    // Built directly, like the close window; its timer is stopped so the loop below drives the 20
    // steps.
    QPointer<varello::FrmChiusura> logout = new varello::FrmChiusura(state);
    logout->findChild<QTimer*>(QStringLiteral("Timer1"))->stop();
    logout->show();
    EXPECT_EQ(logout->windowTitle(), QStringLiteral("Disconnessione In corso"));
    EXPECT_TRUE(state.host->ChiudiFinestre());
    // Sixteen ticks bring the logout to step 16, where the main window is deleted; the deletion is
    // deferred, hence the wait.
    for (int i = 0; i < 16; ++i)
        logout->Timer1_Timer();
    EXPECT_TRUE(waitUntil([&] { return window.isNull(); }));
    for (int i = 16; i < 20; ++i)
        logout->Timer1_Timer();
    EXPECT_TRUE(waitUntil([&] { return logout.isNull(); })) << "the logout window closes itself at its last step";
    QWidget* login = nullptr;
    // The login is found as any visible top-level widget named frmLogin.
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->objectName() == QLatin1String("frmLogin") && top->isVisible())
            login = top;
    }
    EXPECT_NE(login, nullptr);
    EXPECT_EQ(accessLog(*demo()), QStringList{QStringLiteral("ADMIN|Login Ok|null")}) << "the logout writes no row";
    // endings stays empty: unlike the close, the logout does not end the program.
    EXPECT_TRUE(endings.isEmpty());
}

} // namespace
