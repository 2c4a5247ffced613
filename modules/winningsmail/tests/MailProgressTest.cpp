// The send as the hall's staff sees it: a mailer that takes 5 s a message keeps
// the window alive with "Invio n di m: <beneficiary>", clicks elsewhere are
// refused, and "Interrompi" ends the run after the winning being sent.
#include "MailFixture.h"

#include "modules/winningsmail/FrmVincite.h"
#include "tests/support/JobWatch.h"
#include "tests/support/Shots.h"
#include "tests/support/StubRuns.h"

#include <QPushButton>
#include <QTest>

namespace {

class MailProgressTest : public MailTest {};

TEST_F(MailProgressTest, EachWinningShowsAndInterrompiStopsAfterTheOneBeingSent)
{
    installMailer(Mailer::Stub);
    setProfile(sharedServer());
    addCustomer(QStringLiteral("1-1"), QStringLiteral("Rossi"), QStringLiteral("Mario"));
    addCustomer(QStringLiteral("1-2"), QStringLiteral("Bianchi"), QStringLiteral("Laura"));
    addCustomer(QStringLiteral("1-3"), QStringLiteral("Verdi"), QStringLiteral("Anna"));
    // The list shows the newest first: Rossi, Bianchi, Verdi.
    addWinning(1, QStringLiteral("1-1"), QStringLiteral("T1"), QDateTime(QDate(2024, 3, 7), QTime(0, 0)));
    addWinning(2, QStringLiteral("1-2"), QStringLiteral("T2"), QDateTime(QDate(2024, 3, 6), QTime(0, 0)));
    addWinning(3, QStringLiteral("1-3"), QStringLiteral("T3"), QDateTime(QDate(2024, 3, 5), QTime(0, 0)));
    const QString runs = path(QStringLiteral("runs.jsonl"));
    const ScopedEnv argsFile("BRX_STUB_ARGS_FILE", runs);
    const ScopedEnv slow("BRX_STUB_SLEEP_MS", "5000");

    OtherWindow other;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));

    window().show();
    JobWatch watch;
    watch.clickOn(&other);
    watch.atText([](const QString& text) { return text.startsWith(QLatin1String("Invio 1 di 3")); },
                 [&](QWidget* job) {
                     job->grab().save(shotFile(path(QStringLiteral("shots")), QStringLiteral("mail-progress.png")));
                 });
    watch.stopWhen([](const QString& text) { return text.startsWith(QLatin1String("Invio 2 di 3")); });
    send(QStringLiteral("aml@example.com"));

    EXPECT_TRUE(watch.stopPressed());
    EXPECT_EQ(watch.mainTexts(), (QStringList{QStringLiteral("Invio 1 di 3: Rossi Mario"),
                                              QStringLiteral("Invio 2 di 3: Bianchi Laura")}));
    EXPECT_GT(watch.texts().size(), watch.mainTexts().size()) << "the time shown never moved";
    EXPECT_GT(watch.paints(), 2);
    QCoreApplication::processEvents();
    EXPECT_GT(watch.clicksSent(), 0);
    EXPECT_EQ(other.clicks(), 0);
    // The winning being sent when "Interrompi" was pressed went and is marked; the next one did not go.
    EXPECT_EQ(waitForStubRuns(runs, 2, 5000).size(), 2);
    EXPECT_EQ(inviato(1), QVariant(true));
    EXPECT_EQ(inviato(2), QVariant(true));
    EXPECT_EQ(inviato(3), QVariant(false));
    EXPECT_TRUE(boxes().filter(QStringLiteral("Invio non riuscito")).isEmpty()) << boxes().join(u'\n').toStdString();
}

} // namespace
