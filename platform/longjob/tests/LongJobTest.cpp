/*
 * Checks LongJob with real widgets: an owner window for the job and a second button, other, whose
 * clicks are counted. Each test opens a job and waits in it through EseguiEAttendi or runInThread.
 * Afterwards it compares what a JobWatch recorded during the wait (texts, paints, clicks sent, the
 * stop button) with what the work itself saw. The Interrompi test drives its worker one item at a
 * time through a semaphore that the watch releases, so the item on screen when stop is pressed is
 * known exactly.
 */
#include "platform/errors/Error.h"
#include "platform/longjob/LongJob.h"
#include "platform/process/EseguiEAttendi.h"
#include "tests/support/JobWatch.h"
#include "tests/support/Shots.h"
#include "tests/support/TempDirTest.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSemaphore>
#include <QTest>

using platform::longjob::LongJob;
using platform::longjob::Progress;

namespace {

const QString kChild = QStringLiteral(BRX_PROCESS_CHILD);

class LongJobTest : public TempDirTest {
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        owner.resize(400, 300);
        owner.show();
        other.setWindowTitle(QStringLiteral("Altra finestra"));
        other.resize(200, 80);
        other.move(600, 0);
        other.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
        QObject::connect(&other, &QPushButton::clicked, [this] { ++otherClicks; });
        // The same click the watch sends gets through while no job runs.
        QTest::mouseClick(other.windowHandle(), Qt::LeftButton, {}, other.rect().center());
        // Without this, a zero count later could mean the click never reached the button at all;
        // with it, zero means the job refused the click. The count is reset so each test starts
        // from none.
        ASSERT_EQ(otherClicks, 1);
        otherClicks = 0;
    }

    QWidget owner;
    QPushButton other{QStringLiteral("Altro")};
    int otherClicks = 0;
};

TEST_F(LongJobTest, AProgramWaitRepaintsShowsTimeAndRefusesClicksElsewhere)
{
    JobWatch watch;
    // The watch is aimed at other so the clicks it sends during the wait can be counted;
    // otherClicks must stay at 0 while clicksSent rises above 0.
    watch.clickOn(&other);
    const QString done = path(QStringLiteral("done.txt"));
    int code = 0;
    {
        LongJob job(&owner, QStringLiteral("Prova"));
        job.setText(QStringLiteral("Aggiornamento ditta DEMO"));
        // EseguiEAttendi keeps its contract inside a job: back when the child ended, its code.
        code = platform::process::EseguiEAttendi(kChild, {QStringLiteral("late"), done, QStringLiteral("2500"),
                                                          QStringLiteral("7")});
        EXPECT_TRUE(QFile::exists(done)) << "returned before the child ended";
    }
    // Read once the job's scope has closed: the test expects as EseguiEAttendi's result the 7 that
    // was among the child's arguments.
    EXPECT_EQ(code, 7);
    QCoreApplication::processEvents(); // anything queued for the other window would arrive now
    EXPECT_GT(watch.ticksSeen(), 2);
    EXPECT_GT(watch.paints(), 1) << "the window did not repaint during the wait";
    EXPECT_GE(watch.texts().size(), 2) << watch.texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(watch.mainTexts(), QStringList{QStringLiteral("Aggiornamento ditta DEMO")});
    EXPECT_GT(watch.clicksSent(), 0);
    EXPECT_EQ(otherClicks, 0) << "a click on another window got through, or was queued for later";
    EXPECT_FALSE(QApplication::overrideCursor()) << "the wait cursor stayed on";
}

TEST_F(LongJobTest, StandardInputAndAMissingProgramInsideAJob)
{
    LongJob job(&owner, QStringLiteral("Prova"));
    const QString out = path(QStringLiteral("in.txt"));
    // The test expects the file named after the "stdin" argument to hold exactly the bytes given
    // as standard input, even inside a job.
    EXPECT_EQ(platform::process::EseguiEAttendi(kChild, {QStringLiteral("stdin"), out}, "segreto\n"), 0);
    QFile in(out);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    EXPECT_EQ(in.readAll(), QByteArray("segreto\n"));
    try {
        // A path in the temporary folder with nothing there: the wait must end in platform::Error
        // with FileNotFound, not in an exit code.
        platform::process::EseguiEAttendi(path(QStringLiteral("Schemora")), {});
        FAIL() << "no error";
    } catch (const platform::Error& e) {
        EXPECT_EQ(e.number(), platform::Error::FileNotFound);
    }
}

TEST_F(LongJobTest, InterrompiStopsThreadWorkAfterItsCurrentItem)
{
    // The worker is driven item by item: an item's work ends only once the
    // watch, having seen the item on screen, lets it.
    QSemaphore itemMayEnd;
    // onScreen(n) matches a text whose second space-separated word is n: for "Elemento 3 di 50",
    // section(' ', 1, 1) gives "3", so onScreen(3) matches and onScreen(13) does not.
    const auto onScreen = [](int item) {
        return [item](const QString& text) { return text.section(u' ', 1, 1).toInt() == item; };
    };
    const QString shots = path(QStringLiteral("shots"));
    JobWatch watch;
    watch.clickOn(&other);
    // Order of events: item 1 shown, released; item 2 shown, screenshot, released; item 3 shown,
    // the watch presses Interrompi, afterStop takes the second screenshot and releases; item 3
    // then ends, sees stopRequested and returns, so finished is 3.
    watch.atText(onScreen(1), [&](QWidget*) { itemMayEnd.release(); });
    watch.atText(onScreen(2), [&](QWidget* window) {
        window->grab().save(shotFile(shots, QStringLiteral("job-stoppable.png")));
        itemMayEnd.release();
    });
    // Pressed while the third item is at work; then that item may end.
    watch.stopWhen(onScreen(3));
    watch.afterStop([&](QWidget* window) {
        window->grab().save(shotFile(shots, QStringLiteral("job-stopping.png")));
        itemMayEnd.release();
    });
    int finished = 0;
    bool stuck = false;
    {
        LongJob job(&owner, QStringLiteral("Prova"), LongJob::Stop::AfterCurrentItem);
        job.runInThread([&](Progress& progress) {
            for (int item = 1; item <= 50; ++item) {
                progress.report(item, 50, QStringLiteral("Elemento %1 di 50").arg(item));
                // the item's work; a watch that never lets it end fails the test, never hangs it
                if (!itemMayEnd.tryAcquire(1, 60000)) {
                    // stuck is written on the worker thread and read only after runInThread has
                    // returned.
                    stuck = true;
                    return;
                }
                finished = item;
                // Checked only after the item's work, so a stop pressed during item 3 still lets
                // item 3 count as finished, and no item 4 is reported.
                if (progress.stopRequested())
                    return;
            }
        });
        // After runInThread returns, the job still exists: the request stays set, and the stop
        // button, found by its object name, must be disabled.
        EXPECT_TRUE(job.stopRequested());
        const auto* stop = job.window()->findChild<QPushButton*>(QStringLiteral("stopButton"));
        ASSERT_TRUE(stop);
        EXPECT_FALSE(stop->isEnabled());
    }
    EXPECT_FALSE(stuck) << "an item shown was never let end";
    EXPECT_TRUE(watch.stopPressed());
    // The item on screen when the button was pressed was finished; no other started.
    EXPECT_EQ(finished, 3);
    for (const QString& item : {QStringLiteral("Elemento 1 di 50"), QStringLiteral("Elemento 2 di 50"),
                                QStringLiteral("Elemento 3 di 50")})
        EXPECT_TRUE(watch.mainTexts().contains(item)) << watch.mainTexts().join(u'\n').toStdString();
    EXPECT_FALSE(watch.mainTexts().contains(QStringLiteral("Elemento 4 di 50")));
    EXPECT_GT(watch.paints(), 1);
    QCoreApplication::processEvents();
    EXPECT_EQ(otherClicks, 0);
}

TEST_F(LongJobTest, WhatTheWorkThrowsIsThrownToTheCaller)
{
    LongJob job(&owner, QStringLiteral("Prova"));
    try {
        // The error crosses from the worker thread to the caller with its number and description
        // unchanged.
        job.runInThread([](Progress&) { throw platform::Error(76, QStringLiteral("Percorso non trovato")); });
        FAIL() << "no error";
    } catch (const platform::Error& e) {
        EXPECT_EQ(e.number(), 76);
        EXPECT_EQ(e.description(), QStringLiteral("Percorso non trovato"));
    }
}

TEST_F(LongJobTest, TheJobWindowComesAboveADialogOpenedAfterItForEachWait)
{
    LongJob job(&owner, QStringLiteral("Invio email"), LongJob::Stop::AfterCurrentItem);
    // The owner's own modal window (the sending window) opens after the job's.
    QDialog sending(&owner);
    sending.setWindowModality(Qt::ApplicationModal);
    sending.show();
    ASSERT_EQ(QApplication::activeModalWidget(), &sending);
    QWidget* modalDuringWait = nullptr;
    QTimer probe;
    probe.setInterval(100);
    // Every 100 ms during the wait the probe records the active modal window; the last value seen
    // must be the job's window, so the job has been raised above a dialog opened after it.
    QObject::connect(&probe, &QTimer::timeout, [&] { modalDuringWait = QApplication::activeModalWidget(); });
    probe.start();
    platform::process::EseguiEAttendi(kChild, {QStringLiteral("late"), path(QStringLiteral("x")), QStringLiteral("600"),
                                               QStringLiteral("0")});
    EXPECT_EQ(modalDuringWait, job.window()) << "Interrompi would be out of reach under the sending window";
}

} // namespace
