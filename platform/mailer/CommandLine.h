#pragma once
// The mailer's switches, as the suite's sending window passes them.
#include <QString>
#include <QStringList>

namespace platform::mailer {

// Total time a run may take unless -timeout says otherwise, and the longest wait
// for the connection itself.
inline constexpr int DefaultTimeoutSeconds = 300;
inline constexpr int ConnectTimeoutSeconds = 30;

struct CommandLine {
    QString body;
    QString server;          // host[:port]
    QString user;
    bool passwordFromStandardInput = false;
    QString sender;          // "Name <address>" or a bare address
    QStringList recipients;  // the -to values, each a list split on "," and ";"
    QStringList attachments; // folder/pattern, e.g. "/x/Email/*.*"
    QString subject;
    QString logFile;
    QString caCertificate;
    int timeoutSeconds = DefaultTimeoutSeconds;
    bool help = false;
    // Set when the switches cannot be read; what was read before stays, so a
    // -log given earlier still receives the outcome.
    QString usageError;
};

CommandLine parseCommandLine(const QStringList& arguments);

// The text --help prints: the switches and the exit codes.
QString helpText();

} // namespace platform::mailer
