#pragma once
// The test command's HTTP server (each test in a folder of its own below it, its
// requests logged there) and the release key the tests sign with.
#include <QList>
#include <QPair>
#include <QString>
#include <functional>

namespace stagestest {

struct LoggedRequest {
    QString line;
    QList<QPair<QString, QString>> headers;
    QString header(const QString& name) const;
};

// The release key made by "updatesign keygen", once per test program.
struct ReleaseKey {
    QString privatePem;
    QString publicKey;
};
const ReleaseKey& releaseKey();

// The test server the test command starts; a test without it fails.
QString httpBase();
quint16 httpPort();

// Runs the event loop until `done` holds; false after `timeoutMs`.
bool waitUntil(const std::function<bool()>& done, int timeoutMs = 20000);

// The requests logged in a test's folder on the server, in order.
QList<LoggedRequest> loggedRequests(const QString& space);

} // namespace stagestest
