// The send as the hall's staff sees it: a mailer that takes 5 s a message keeps
// the window alive with "Invio n di m: <beneficiary>", clicks elsewhere are
// refused, and "Interrompi" ends the run after the winning being sent.
#include "MailFixture.h"

#include "modules/winningsmail/FrmVincite.h"
#include "tests/support/JobWatch.h"
#include "tests/support/Shots.h"
#include "tests/support/StubRuns.h"

#include <QApplication>
#include <QFile>
#include <QHostAddress>
#include <QPushButton>
#include <QTcpServer>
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

// A relay that takes the connection and never greets: the real mailer waits until
// its time-out (its -timeout, brought down from 300 s by a wrapper in bin/), the
// window lives all the while, the winning stays not sent and the staff are told why.
TEST_F(MailProgressTest, AMailerThatHangsUntilItsTimeOutLeavesTheWinningNotSentAndSaysSo)
{
    QTcpServer silentRelay;
    ASSERT_TRUE(silentRelay.listen(QHostAddress::LocalHost)) << silentRelay.errorString().toStdString();
    const QString mailer = percorso() + QStringLiteral("bin/TorPosta");
    const QString realMailer = testBinDir() + QStringLiteral("/TorPosta");
    ASSERT_FALSE(realMailer.contains(u'\''));
    writeFile(QStringLiteral("sala/bin/TorPosta"),
              "#!/bin/sh\nexec '" + realMailer.toUtf8() + "' \"$@\" -timeout 3\n");
    ASSERT_TRUE(QFile::setPermissions(mailer, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    setProfile(QStringLiteral("127.0.0.1:%1").arg(silentRelay.serverPort()));
    addCustomer(QStringLiteral("1-1"), QStringLiteral("Rossi"), QStringLiteral("Mario"));
    addWinning(1, QStringLiteral("1-1"), QStringLiteral("T1"), QDateTime(QDate(2024, 3, 7), QTime(0, 0)));

    // The mailer's connection reaches this process's event loop while the mailer
    // waits for the greeting: the sending window must still be up then.
    QStringList upWhileHanging;
    QObject::connect(&silentRelay, &QTcpServer::newConnection, [&] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->isVisible())
                upWhileHanging << top->objectName();
    });

    OtherWindow other;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
    window().show();
    JobWatch watch;
    watch.clickOn(&other);
    send(QStringLiteral("aml@example.com"));

    EXPECT_EQ(inviato(1), QVariant(false));
    const QStringList shown = boxes();
    // The confirmation, then the failure with the mailer's own account of it.
    ASSERT_EQ(shown.size(), 2) << shown.join(u'\n').toStdString();
    EXPECT_TRUE(shown.last().contains(QStringLiteral("Invio non riuscito:\r"))) << shown.last().toStdString();
    EXPECT_TRUE(shown.last().contains(QStringLiteral("Esito: 7 tempo scaduto"))) << shown.last().toStdString();
    // The windows lived while the mailer hung; clicks elsewhere were refused.
    EXPECT_TRUE(upWhileHanging.contains(QStringLiteral("FrmUploadEmail"))) << upWhileHanging.join(u' ').toStdString();
    EXPECT_TRUE(upWhileHanging.contains(QStringLiteral("JobWindow"))) << upWhileHanging.join(u' ').toStdString();
    EXPECT_EQ(watch.mainTexts(), QStringList{QStringLiteral("Invio 1 di 1: Rossi Mario")});
    EXPECT_GT(watch.paints(), 2);
    QCoreApplication::processEvents();
    EXPECT_GT(watch.clicksSent(), 0);
    EXPECT_EQ(other.clicks(), 0);
    EXPECT_TRUE(mailFolderFiles().isEmpty());
}

} // namespace
