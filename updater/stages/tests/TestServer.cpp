/*
 * Reads the test server's settings from the environment, makes one release key for the whole test
 * program, and parses the request log the server writes in a test's folder.
 */
#include "updater/stages/tests/TestServer.h"

#include "tests/support/ToolRun.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace stagestest {

QString LoggedRequest::header(const QString& name) const
{
    // Header names match regardless of case. The first match wins, and a missing header gives an
    // empty string.
    for (const auto& [key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

const ReleaseKey& releaseKey()
{
    // Both statics live until the program ends, so the key is made once, on first use, and
    // private.pem stays on disk for every test. keygen prints the public key, which is trimmed
    // here.
    static QTemporaryDir folder;
    static const ReleaseKey key = [] {
        const ToolRun run = runTool(QStringLiteral(BRX_UPDATESIGN), {QStringLiteral("keygen"), folder.path()});
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        return ReleaseKey{folder.filePath(QStringLiteral("private.pem")), QString::fromLatin1(run.out).trimmed()};
    }();
    return key;
}

QString httpBase()
{
    return QString::fromLocal8Bit(qgetenv("BRX_HTTP_BASE"));
}

// An unset or non-numeric variable gives port 0.
quint16 httpPort()
{
    return quint16(qEnvironmentVariableIntValue("BRX_HTTP_PORT"));
}

bool waitUntil(const std::function<bool()>& done, int timeoutMs)
{
    return QTest::qWaitFor(done, timeoutMs);
}

QList<LoggedRequest> loggedRequests(const QString& space)
{
    QList<LoggedRequest> logged;
    QFile in(space + QStringLiteral("/.requests.log"));
    if (!in.open(QIODevice::ReadOnly))
        return logged;
    // The log holds one JSON object per line, and blank lines are skipped. Each header is a [name,
    // value] pair. A missing log gives an empty list.
    for (const QByteArray& text : in.readAll().split('\n')) {
        if (text.isEmpty())
            continue;
        const QJsonObject entry = QJsonDocument::fromJson(text).object();
        LoggedRequest request;
        request.line = entry.value(QStringLiteral("line")).toString();
        for (const QJsonValue& pair : entry.value(QStringLiteral("headers")).toArray())
            request.headers.append({pair.toArray().at(0).toString(), pair.toArray().at(1).toString()});
        logged << request;
    }
    return logged;
}

} // namespace stagestest
