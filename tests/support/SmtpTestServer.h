#pragma once
// An own instance of scripts/smtp_server.py on a free loopback port, for tests
// that need what the test command's shared server does not do: a login,
// STARTTLS with a certificate made at test time, AUTH offered without
// encryption, STARTTLS offered and refused. It keeps the verbs of the commands
// it received. Stopped when the object goes; check started() before use.
#include <QProcess>
#include <QString>
#include <QStringList>

class SmtpTestServer {
public:
    struct Options {
        QString user;
        QString password;
        QString certificate; // with key: STARTTLS offered and required
        QString key;
        // With a user: AUTH offered (without encryption too), and mail taken without a login.
        bool loginOptional = false;
        // STARTTLS offered and answered "454", mail taken in clear (no certificate needed).
        bool refuseStartTls = false;
    };
    SmtpTestServer(const QString& folder, const Options& options);
    ~SmtpTestServer();
    SmtpTestServer(const SmtpTestServer&) = delete;
    SmtpTestServer& operator=(const SmtpTestServer&) = delete;

    bool started() const { return m_started; }
    QString failure() const { return m_failure; }
    QString address() const;
    // Where the messages are stored, one .eml file each.
    QString folder() const { return m_folder; }
    // The verbs of the command lines received so far, in order ("EHLO", "AUTH", ...).
    QStringList commands() const;

private:
    QProcess m_process;
    QString m_folder;
    QString m_commandLog;
    int m_port = 0;
    bool m_started = false;
    QString m_failure;
};

// Runs a helper program of the tests to its end: its standard output; a failure
// is reported to the running test and gives an empty result.
QByteArray runTestHelper(const QString& program, const QStringList& arguments);

// A loopback port nothing listens on now (scripts/free-port.py).
int freeLoopbackPort();

// A self-signed certificate for 127.0.0.1 made now by openssl in the folder:
// {certificate, key}; a failure is reported to the running test.
QStringList makeThrowAwayCertificate(const QString& folder);
