/*
 * Reads the loopback server's settings from the environment and runs single administrative
 * statements on it. Each statement gets a fresh QMARIADB connection with a unique name, which is
 * removed afterwards. Recreating a database is a drop followed by a create.
 */
#include "tests/support/MariaDbTestServer.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <gtest/gtest.h>

static QString env(const char* name, const QString& fallback)
{
    const QByteArray v = qgetenv(name);
    // An empty variable counts as unset, so BRX_MARIADB_PORT set to "" still gives 13306.
    return v.isEmpty() ? fallback : QString::fromLocal8Bit(v);
}

MariaDbTestServer MariaDbTestServer::fromEnvironment()
{
    MariaDbTestServer s;
    s.host = env("BRX_MARIADB_HOST", QStringLiteral("127.0.0.1"));
    // A port text that is not a number becomes 0.
    s.port = env("BRX_MARIADB_PORT", QStringLiteral("13306")).toInt();
    s.user = env("BRX_MARIADB_USER", QStringLiteral("brx"));
    s.password = env("BRX_MARIADB_PASSWORD", QStringLiteral("brx"));
    s.socket = env("BRX_MARIADB_SOCKET", QString());
    return s;
}

static bool runAdmin(const MariaDbTestServer& s, const QString& sql)
{
    // A unique connection name keeps separate calls from sharing one Qt connection.
    const QString name = QStringLiteral("admin-") + QUuid::createUuid().toString(QUuid::Id128);
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMARIADB"), name);
        db.setHostName(s.host);
        db.setPort(s.port);
        db.setUserName(s.user);
        db.setPassword(s.password);
        // Three seconds bound the wait for an absent server, which then becomes a test failure
        // rather than a hang.
        db.setConnectOptions(QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=3"));
        if (!db.open()) {
            ADD_FAILURE() << "MariaDB test server not reachable at " << s.host.toStdString() << ":"
                          << s.port << ": " << db.lastError().text().toStdString();
        } else {
            QSqlQuery q(db);
            ok = q.exec(sql);
            if (!ok)
                ADD_FAILURE() << sql.toStdString() << ": " << q.lastError().text().toStdString();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

bool MariaDbTestServer::recreateDatabase(const QString& name) const
{
    // The create runs only when the drop succeeded.
    return dropDatabase(name)
        && runAdmin(*this, QStringLiteral("CREATE DATABASE `%1` CHARACTER SET utf8mb4 COLLATE utf8mb4_unicode_ci").arg(name));
}

bool MariaDbTestServer::dropDatabase(const QString& name) const
{
    return runAdmin(*this, QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(name));
}

QString MariaDbTestServer::connectionString(const QString& database) const
{
    return QStringLiteral("Driver={MySQL ODBC 8.0 Driver};Server=%1;Port=%2;Database=%3;Uid=%4;Pwd=%5;")
        .arg(host).arg(port).arg(database, user, password);
}
