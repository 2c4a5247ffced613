// The mailer against servers that ask for more or answer less: a login, STARTTLS
// with a private authority, a closed port, a server that never greets.
#include "MailerFixture.h"

#include <QDir>
#include <QTcpServer>

using namespace mailertest;

namespace {

const QString User = QStringLiteral("sala");
// The password mixes a non-ASCII letter, a blank, a semicolon and double quotes, and the login
// test passes only if all of it arrives unchanged from standard input.
const QString Password = QStringLiteral("Pàss word;\"segreta\"");

class ServerTest : public MailerTest {
protected:
    // Every run logs to the fixture's logFile(), so the tests can read the outcome line after the
    // process ends.
    QStringList mailTo(const QString& server, const QString& subject) const
    {
        return {QStringLiteral("-server"), server,  QStringLiteral("-f"),   QStringLiteral("Sala <sala@example.it>"),
                QStringLiteral("-to"),     QStringLiteral("a@example.it"), QStringLiteral("-s"), subject,
                QStringLiteral("-log"),    logFile()};
    }
    // "-" as the value of -pw makes the mailer read the password from standard input; each login
    // test passes that text as the run's input.
    QStringList withLogin() const { return {QStringLiteral("-u"), User, QStringLiteral("-pw"), QStringLiteral("-")}; }
    // Adds -cacert so the mailer verifies the server's STARTTLS certificate against this file.
    QStringList trusting(const QString& certificate) const { return {QStringLiteral("-cacert"), certificate}; }
};

// A login goes only over TLS: these servers offer STARTTLS with a certificate made now.
TEST_F(ServerTest, LogsInWithThePasswordFromStandardInput)
{
    // Element 0 is the certificate, which the server serves and the mailer trusts through -cacert,
    // and element 1 is its key, which only the server gets.
    const QStringList certificate = throwAwayCertificate();
    SmtpTestServer server(path(QStringLiteral("mail")), {User, Password, certificate[0], certificate[1]});
    ASSERT_TRUE(server.started()) << server.failure().toStdString();
    const QString subject = uniqueSubject();

    // The input ends in a newline here, while StartTlsIsVerifiedAgainstTheGivenAuthority sends
    // none, so both forms must be read as the same password.
    const MailerRun run = runMailer(mailTo(server.address(), subject) + withLogin() + trusting(certificate[0]),
                                    Password.toUtf8() + "\n");

    EXPECT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    const QJsonArray messages = messagesWith(server.folder(), subject);
    ASSERT_EQ(messages.size(), 1);
    // The envelope recipients are checked separately from the headers, and must be exactly the
    // single -to address.
    EXPECT_EQ(messages[0][QStringLiteral("envelope_to")].toVariant().toStringList(),
              QStringList{QStringLiteral("a@example.it")});
}

TEST_F(ServerTest, WrongPasswordIsALoginRefusalAndStaysOutOfTheLog)
{
    const QStringList certificate = throwAwayCertificate();
    SmtpTestServer server(path(QStringLiteral("mail")), {User, Password, certificate[0], certificate[1]});
    ASSERT_TRUE(server.started()) << server.failure().toStdString();
    const QString wrong = QStringLiteral("Sbagliata-7341");

    // A wrong password with no trailing newline: the server answers with a refusal, which must end
    // as exit code 5 rather than as a connection failure.
    const MailerRun run =
        runMailer(mailTo(server.address(), uniqueSubject()) + withLogin() + trusting(certificate[0]), wrong.toUtf8());

    EXPECT_EQ(run.exitCode, 5) << run.standardError.toStdString();
    EXPECT_TRUE(messagesWith(server.folder(), QString()).isEmpty());
    const QString log = logText();
    EXPECT_TRUE(log.contains(QStringLiteral("Esito: 5 accesso rifiutato dal server"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("Ultima risposta del server: 535"))) << log.toStdString();
    // Checks the secret both as typed and in Base64, because an SMTP login carries the password
    // Base64-encoded, so a copied server exchange would show the encoded form.
    for (const QString& secret : {wrong, QString::fromLatin1(wrong.toUtf8().toBase64())}) {
        EXPECT_FALSE(log.contains(secret)) << log.toStdString();
        EXPECT_FALSE(run.standardError.contains(secret)) << run.standardError.toStdString();
    }
}

TEST_F(ServerTest, ASenderRefusedByTheServerIsAMailRefusal)
{
    // This server takes mail only after a login, and none is given.
    SmtpTestServer server(path(QStringLiteral("mail")), {User, Password, {}, {}});
    ASSERT_TRUE(server.started()) << server.failure().toStdString();

    // No -u and no standard input, so the server's 530 reply to MAIL FROM must surface as exit
    // code 6 and appear as the last server reply in the log.
    const MailerRun run = runMailer(mailTo(server.address(), uniqueSubject()));

    EXPECT_EQ(run.exitCode, 6) << run.standardError.toStdString();
    EXPECT_TRUE(messagesWith(server.folder(), QString()).isEmpty());
    EXPECT_TRUE(logText().contains(QStringLiteral("Ultima risposta del server: 530"))) << logText().toStdString();
}

TEST_F(ServerTest, StartTlsIsVerifiedAgainstTheGivenAuthority)
{
    const QStringList certificate = throwAwayCertificate();
    SmtpTestServer server(path(QStringLiteral("mail")), {User, Password, certificate[0], certificate[1]});
    ASSERT_TRUE(server.started()) << server.failure().toStdString();

    const QString trusted = uniqueSubject(QStringLiteral("Fidato"));
    const MailerRun delivered = runMailer(mailTo(server.address(), trusted) + withLogin()
                                              + QStringList{QStringLiteral("-cacert"), certificate[0]},
                                          Password.toUtf8());
    EXPECT_EQ(delivered.exitCode, 0) << delivered.standardError.toStdString();
    EXPECT_EQ(messagesWith(server.folder(), trusted).size(), 1);

    const QString unknown = uniqueSubject(QStringLiteral("Sconosciuto"));
    // The same server and password without -cacert must fail with code 4, so the throwaway
    // certificate is accepted only when it is named.
    const MailerRun refused = runMailer(mailTo(server.address(), unknown) + withLogin(), Password.toUtf8());
    EXPECT_EQ(refused.exitCode, 4) << refused.standardError.toStdString();
    EXPECT_TRUE(messagesWith(server.folder(), unknown).isEmpty());
    EXPECT_TRUE(logText().contains(QStringLiteral("Esito: 4 connessione o TLS non riuscita"))) << logText().toStdString();
}

// A relay that offers AUTH but no STARTTLS (or whose offer was stripped on the
// way) would read the password in clear: it never gets the login, and so never
// the mail. Without a login the same relay takes the mail.
TEST_F(ServerTest, APasswordGoesOnlyOverAnEncryptedConnection)
{
    // No certificate or key is given, so this server cannot start TLS at all.
    SmtpTestServer server(path(QStringLiteral("mail")), {User, Password, {}, {}, true});
    ASSERT_TRUE(server.started()) << server.failure().toStdString();

    const QString withPassword = uniqueSubject(QStringLiteral("Password"));
    const MailerRun refused = runMailer(mailTo(server.address(), withPassword) + withLogin(), Password.toUtf8());
    EXPECT_EQ(refused.exitCode, 4) << refused.standardError.toStdString();
    EXPECT_TRUE(messagesWith(server.folder(), withPassword).isEmpty());
    // The server's record of commands shows how far the mailer went: it greeted with EHLO but
    // stopped before AUTH and MAIL.
    const QStringList commands = server.commands();
    EXPECT_TRUE(commands.contains(QStringLiteral("EHLO"))) << commands.join(u' ').toStdString();
    EXPECT_FALSE(commands.contains(QStringLiteral("AUTH"))) << commands.join(u' ').toStdString();
    EXPECT_FALSE(commands.contains(QStringLiteral("MAIL"))) << commands.join(u' ').toStdString();
    const QString reason = QStringLiteral("il server non offre una connessione cifrata: la password non è stata inviata");
    EXPECT_TRUE(logText().contains(QStringLiteral("Esito: 4 connessione o TLS non riuscita: ") + reason))
        << logText().toStdString();
    // The reason is also printed on standard error, not only in the log.
    EXPECT_TRUE(refused.standardError.contains(reason)) << refused.standardError.toStdString();

    // The second run against the same server sends no login, so plain delivery works there; AUTH
    // must still be missing from the combined command record.
    const QString withoutLogin = uniqueSubject(QStringLiteral("Senza accesso"));
    const MailerRun delivered = runMailer(mailTo(server.address(), withoutLogin));
    EXPECT_EQ(delivered.exitCode, 0) << delivered.standardError.toStdString();
    EXPECT_EQ(messagesWith(server.folder(), withoutLogin).size(), 1);
    EXPECT_FALSE(server.commands().contains(QStringLiteral("AUTH"))) << server.commands().join(u' ').toStdString();
}

// Without a login: a relay that offered STARTTLS, or whose certificate the hall
// named, gets the message (here with an identity document) encrypted or not at
// all. A relay that offers no STARTTLS looks just like one whose offer a
// network stripped from its EHLO reply.
struct EncryptionCase {
    const char* name;
    // RefusesStartTls and NoStartTls give the server no certificate. UntrustedCertificate and
    // TrustedCertificate give it the same one, and differ only in whether the mailer is given
    // -cacert.
    enum Relay { RefusesStartTls, UntrustedCertificate, TrustedCertificate, NoStartTls } relay;
    bool namedCertificate; // -cacert given
    // Zero means the message was delivered; any other value means nothing may be stored and MAIL
    // must never be sent.
    int exitCode;
    // Only needs to appear somewhere in the log.
    const char* logged;
};

void PrintTo(const EncryptionCase& c, std::ostream* os)
{
    *os << c.name;
}

class Encryption : public ServerTest, public ::testing::WithParamInterface<EncryptionCase> {};

TEST_P(Encryption, OnceOfferedOrNamedIsRequired)
{
    const EncryptionCase& c = GetParam();
    const QStringList certificate = throwAwayCertificate();
    SmtpTestServer::Options options;
    // Only RefusesStartTls turns on the server's refusal; the other relays leave it off.
    options.refuseStartTls = c.relay == EncryptionCase::RefusesStartTls;
    if (c.relay == EncryptionCase::UntrustedCertificate || c.relay == EncryptionCase::TrustedCertificate) {
        options.certificate = certificate[0];
        options.key = certificate[1];
    }
    SmtpTestServer server(path(QStringLiteral("mail")), options);
    ASSERT_TRUE(server.started()) << server.failure().toStdString();
    // An attachment is always included, so a failed case shows that this file was not sent without
    // encryption.
    writeFile(QStringLiteral("Email/C0001.pdf"), "carta d'identità");
    QStringList arguments = mailTo(server.address(), uniqueSubject())
        + QStringList{QStringLiteral("-attach"), path(QStringLiteral("Email/*.*"))};
    // -cacert is added for the trusted relay and also for named-certificate cases whose server has
    // no certificate. For StrippedWithNamedCertificate, naming a certificate alone makes
    // encryption required.
    if (c.relay == EncryptionCase::TrustedCertificate || c.namedCertificate)
        arguments += trusting(certificate[0]);

    const MailerRun run = runMailer(arguments);

    EXPECT_EQ(run.exitCode, c.exitCode) << run.standardError.toStdString();
    const QStringList commands = server.commands();
    // Counts every stored .eml file, not only those matching a subject, so a stray delivery in a
    // failed case is also caught.
    const QStringList stored = QDir(server.folder()).entryList({QStringLiteral("*.eml")}, QDir::Files);
    EXPECT_TRUE(logText().contains(QString::fromUtf8(c.logged))) << logText().toStdString();
    // Success also requires a STARTTLS command, so a plain-text delivery would not count as a
    // pass.
    if (c.exitCode == 0) {
        EXPECT_EQ(stored.size(), 1);
        EXPECT_TRUE(commands.contains(QStringLiteral("STARTTLS"))) << commands.join(u' ').toStdString();
    } else {
        EXPECT_TRUE(stored.isEmpty()) << stored.join(u' ').toStdString();
        EXPECT_FALSE(commands.contains(QStringLiteral("MAIL"))) << commands.join(u' ').toStdString();
    }
}

// Only NamedCertificate, the trusted relay with its certificate named, delivers; the four other
// cases must end with code 4 and nothing stored.
INSTANTIATE_TEST_SUITE_P(
    Relays, Encryption,
    ::testing::Values(
        EncryptionCase{"StartTlsRefused", EncryptionCase::RefusesStartTls, false, 4,
                       "Esito: 4 connessione o TLS non riuscita: il server ha offerto STARTTLS ma non ha avviato la "
                       "connessione cifrata: il messaggio non è stato inviato"},
        EncryptionCase{"StartTlsRefusedWithNamedCertificate", EncryptionCase::RefusesStartTls, true, 4,
                       "il server ha offerto STARTTLS ma non ha avviato la connessione cifrata: il messaggio non è "
                       "stato inviato"},
        EncryptionCase{"HandshakeFails", EncryptionCase::UntrustedCertificate, false, 4,
                       "Esito: 4 connessione o TLS non riuscita"},
        EncryptionCase{"StrippedWithNamedCertificate", EncryptionCase::NoStartTls, true, 4,
                       "Esito: 4 connessione o TLS non riuscita: il server non offre una connessione cifrata: il "
                       "messaggio non è stato inviato"},
        EncryptionCase{"NamedCertificate", EncryptionCase::TrustedCertificate, true, 0, "Esito: 0 messaggio inviato"}),
    [](const ::testing::TestParamInfo<EncryptionCase>& param) { return std::string(param.param.name); });

TEST_F(ServerTest, ClosedPortIsAConnectionFailure)
{
    // freePort() gives a local port with nothing listening on it, so the connection is refused at
    // once and must be reported as code 4 rather than as a time-out.
    const MailerRun run = runMailer(mailTo(QStringLiteral("127.0.0.1:%1").arg(freePort()), uniqueSubject()));

    EXPECT_EQ(run.exitCode, 4) << run.standardError.toStdString();
    EXPECT_TRUE(logText().contains(QStringLiteral("Esito: 4 connessione o TLS non riuscita"))) << logText().toStdString();
}

TEST_F(ServerTest, ServerThatNeverGreetsRunsIntoTheTimeOut)
{
    // The kernel completes the connection; nobody ever answers on it.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));

    // A short -timeout keeps the test quick; waiting for a greeting that never comes must end as
    // code 7, not code 4.
    const MailerRun run = runMailer(mailTo(QStringLiteral("127.0.0.1:%1").arg(silent.serverPort()), uniqueSubject())
                                    + QStringList{QStringLiteral("-timeout"), QStringLiteral("2")});

    EXPECT_EQ(run.exitCode, 7) << run.standardError.toStdString();
    EXPECT_TRUE(logText().contains(QStringLiteral("Esito: 7 tempo scaduto"))) << logText().toStdString();
}

TEST_F(ServerTest, HelpListsEveryExitCode)
{
    QProcess process;
    // The binary is started directly, outside runMailer, because --help needs no log, server or
    // standard input.
    process.start(testBinDir() + QStringLiteral("/TorPosta"), {QStringLiteral("--help")});
    ASSERT_TRUE(process.waitForFinished(10000));
    EXPECT_EQ(process.exitCode(), 0);
    const QString help = QString::fromUtf8(process.readAllStandardOutput());
    // Each expected line is a code, two blanks and its meaning, covering codes 0 to 8, which are
    // the codes the other tests expect.
    for (const char* line : {"0  messaggio inviato", "1  riga di comando non valida", "2  dati del messaggio non validi",
                             "3  allegato non leggibile", "4  connessione o TLS non riuscita",
                             "5  accesso rifiutato dal server",
                             "6  mittente, destinatario o messaggio rifiutato dal server", "7  tempo scaduto",
                             "8  log non scrivibile, messaggio non inviato"})
        EXPECT_TRUE(help.contains(QString::fromUtf8(line))) << help.toStdString();
}

} // namespace
