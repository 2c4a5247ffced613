#pragma once
// Runs bin/TorPosta as a process against real SMTP servers on loopback: the test
// command's shared server, or an instance of the same script a test starts for
// itself (SmtpTestServer: with a login, with STARTTLS). Stored messages are read
// back with Python's own e-mail parser.
#include "tests/support/SmtpTestServer.h"
#include "tests/support/TempDirTest.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <ostream>

namespace mailertest {

struct MailerRun {
    int exitCode = -1;
    QString standardError;
};

class MailerTest : public TempDirTest {
protected:
    void SetUp() override;

    MailerRun runMailer(const QStringList& arguments, const QByteArray& standardInput = {});
    // The shared server of the test command.
    QString sharedServer() const;
    QString sharedMailFolder() const;
    // A subject no other test uses: the text followed by a fresh token.
    QString uniqueSubject(const QString& text = QStringLiteral("Prova")) const;
    // The messages stored in folder whose subject contains token.
    QJsonArray messagesWith(const QString& folder, const QString& token) const;
    QString logText() const;
    QString logFile() const { return path(QStringLiteral("log.txt")); }
    // A self-signed certificate for 127.0.0.1 made now by openssl: {certificate, key}.
    QStringList throwAwayCertificate() const;
};

// A free loopback port nobody listens on.
int freePort();
QByteArray decodedBytes(const QJsonValue& base64Text);

} // namespace mailertest

// Readable QStrings in GoogleTest's failure messages.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}
