/*
 * Starts and stops the Python SMTP script for one test and runs the tests' helper programs. Each
 * helper runs to its end within a minute and returns its standard output; any failure is added to
 * the running test. The server object picks a free port and turns its options into script
 * arguments. It then waits up to twenty seconds for the script to print "ready", and later reads
 * the command log the script writes. Its destructor stops the process.
 */
#include "tests/support/SmtpTestServer.h"

#include "tests/support/TempDirTest.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

const QString Python = QStringLiteral("/usr/bin/python3");

// Paths are taken from the source tree, so the scripts are found whatever the build folder.
QString script(const QString& relative)
{
    return testSourceDir() + QLatin1Char('/') + relative;
}

} // namespace

QByteArray runTestHelper(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    // A timeout, a crash and a nonzero exit all count as failure, and the helper's standard error
    // goes into the message.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString() << " " << arguments.join(QLatin1Char(' ')).toStdString() << " failed: "
                      << process.readAllStandardError().toStdString();
        return {};
    }
    return process.readAllStandardOutput();
}

int freeLoopbackPort()
{
    // A failed helper gives empty output, which toInt turns into port 0.
    return runTestHelper(Python, {script(QStringLiteral("scripts/free-port.py"))}).trimmed().toInt();
}

SmtpTestServer::SmtpTestServer(const QString& folder, const Options& options)
    : m_folder(folder), m_commandLog(QDir(folder).filePath(QStringLiteral("commands.log")))
{
    QDir().mkpath(folder);
    m_port = freeLoopbackPort();
    QStringList arguments{script(QStringLiteral("scripts/smtp_server.py")), QStringLiteral("127.0.0.1"),
                          QString::number(m_port), folder, QStringLiteral("--command-log"), m_commandLog};
    // The password is passed only together with a user; an empty user adds neither.
    if (!options.user.isEmpty())
        arguments << QStringLiteral("--user") << options.user << QStringLiteral("--password") << options.password;
    if (options.loginOptional)
        arguments << QStringLiteral("--auth-optional");
    if (options.refuseStartTls)
        arguments << QStringLiteral("--starttls-refused");
    // The key is passed only together with the certificate; an empty certificate path adds
    // neither.
    if (!options.certificate.isEmpty())
        arguments << QStringLiteral("--tls-cert") << options.certificate << QStringLiteral("--tls-key") << options.key;
    m_process.start(Python, arguments);
    // The script prints "ready" once it listens.
    const QDeadlineTimer deadline(20000);
    QByteArray output;
    // Reads in 200 ms waits until "ready" appears, the deadline passes or the script exits. Output
    // is accumulated because "ready" may arrive split across reads.
    while (!output.contains("ready") && !deadline.hasExpired() && m_process.state() != QProcess::NotRunning) {
        m_process.waitForReadyRead(200);
        output += m_process.readAllStandardOutput();
    }
    m_started = output.contains("ready");
    // On failure the script's standard error becomes the failure() text.
    if (!m_started)
        m_failure = QString::fromLocal8Bit(m_process.readAllStandardError());
}

SmtpTestServer::~SmtpTestServer()
{
    // A script that never started, or has already exited, needs no stopping.
    if (m_process.state() == QProcess::NotRunning)
        return;
    // Asks the script to end first, and kills it only if it is still running after five seconds.
    m_process.terminate();
    if (!m_process.waitForFinished(5000)) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

QString SmtpTestServer::address() const
{
    return QStringLiteral("127.0.0.1:%1").arg(m_port);
}

QStringList SmtpTestServer::commands() const
{
    // A log not yet written gives no commands rather than a failure.
    QFile log(m_commandLog);
    if (!log.open(QIODevice::ReadOnly))
        return {};
    // Read as Latin-1, one entry per non-empty line.
    return QString::fromLatin1(log.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QStringList makeThrowAwayCertificate(const QString& folder)
{
    const QString certificate = QDir(folder).filePath(QStringLiteral("server-cert.pem"));
    const QString key = QDir(folder).filePath(QStringLiteral("server-key.pem"));
    runTestHelper(QStringLiteral("openssl"),
              {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("ec"),
               QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
               QStringLiteral("-keyout"), key, QStringLiteral("-out"), certificate, QStringLiteral("-days"),
               QStringLiteral("1"), QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-addext"),
               QStringLiteral("subjectAltName=IP:127.0.0.1")});
    // The paths are returned even when openssl failed; that failure is already recorded on the
    // test.
    return {certificate, key};
}
