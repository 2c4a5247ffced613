/*
 * Gives the mailer tests their helpers. runMailer starts the built TorPosta binary as a child
 * process, feeds it standard input and collects its exit code and standard error. The shared
 * server's port and mail folder come from environment variables set by the test script. Stored
 * messages are listed by a Python script whose JSON output is parsed here.
 */
#include "MailerFixture.h"

#include <QDir>
#include <QProcess>
#include <QFile>
#include <QJsonDocument>
#include <QUuid>

namespace mailertest {

namespace {

const QString Python = QStringLiteral("/usr/bin/python3");

QString script(const QString& relative)
{
    return testSourceDir() + QLatin1Char('/') + relative;
}

} // namespace

int freePort()
{
    return freeLoopbackPort();
}

QByteArray decodedBytes(const QJsonValue& base64Text)
{
    return QByteArray::fromBase64(base64Text.toString().toLatin1());
}

void MailerTest::SetUp()
{
    TempDirTest::SetUp();
    // Fails the set-up at once when the binary is missing, rather than in every test.
    ASSERT_TRUE(QFile::exists(testBinDir() + QStringLiteral("/TorPosta"))) << "TorPosta not built";
}

MailerRun MailerTest::runMailer(const QStringList& arguments, const QByteArray& standardInput)
{
    QProcess process;
    process.start(testBinDir() + QStringLiteral("/TorPosta"), arguments);
    MailerRun run;
    if (!process.waitForStarted(10000)) {
        ADD_FAILURE() << "TorPosta does not start: " << process.errorString().toStdString();
        return run;
    }
    process.write(standardInput);
    // Closing the channel gives the child end of input, so a password read by getline returns even
    // without a line end.
    process.closeWriteChannel();
    // Two minutes at most; a child still running then is killed and waited for, so it does not
    // outlive the test.
    if (!process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished();
        ADD_FAILURE() << "TorPosta did not end";
        return run;
    }
    // A crash gives -1, never a code that could be taken for one of the mailer's.
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.standardError = QString::fromUtf8(process.readAllStandardError());
    return run;
}

QString MailerTest::sharedServer() const
{
    const QByteArray port = qgetenv("BRX_SMTP_PORT");
    // EXPECT rather than ASSERT: the test goes on with an incomplete address and fails again on
    // the run.
    EXPECT_FALSE(port.isEmpty()) << "BRX_SMTP_PORT not set: run the tests through scripts/test.sh";
    return QStringLiteral("127.0.0.1:") + QString::fromLatin1(port);
}

QString MailerTest::sharedMailFolder() const
{
    const QString folder = qEnvironmentVariable("BRX_SMTP_MAILDIR");
    EXPECT_TRUE(!folder.isEmpty() && QDir(folder).exists())
        << "BRX_SMTP_MAILDIR not set or missing: run the tests through scripts/test.sh";
    return folder;
}

QString MailerTest::uniqueSubject(const QString& text) const
{
    return text + QLatin1Char(' ') + QUuid::createUuid().toString(QUuid::Id128);
}

QJsonArray MailerTest::messagesWith(const QString& folder, const QString& token) const
{
    const QByteArray output =
        runTestHelper(Python, {script(QStringLiteral("platform/mailer/tests/read_messages.py")), folder, token});
    // Output that is not a JSON array gives an empty array, as if no message matched.
    return QJsonDocument::fromJson(output).array();
}

QString MailerTest::logText() const
{
    QFile log(logFile());
    // A log that was never written reads as empty.
    return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
}

QStringList MailerTest::throwAwayCertificate() const
{
    return makeThrowAwayCertificate(path());
}

} // namespace mailertest
