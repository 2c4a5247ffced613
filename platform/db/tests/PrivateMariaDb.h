#pragma once
// A MariaDB server of one test alone (its own folder and port, started by the
// project's own script), for what must never touch the shared test server:
// stopping it, freezing it, changing its global settings.
#include "platform/db/Connection.h"
#include "tests/support/MariaDbTestServer.h"
#include "tests/support/TempDirTest.h"

#include <QString>
#include <QStringList>
#include <thread>

class PrivateMariaDb {
public:
    // Starts a server whose data live under folder; fails the test when it cannot.
    bool start(const QString& folder);
    bool stop(bool purge = false);
    bool restart() { return stop() && startAgain(); }
    bool startAgain();
    // Sends the server process a signal (SIGSTOP freezes it, SIGCONT wakes it).
    bool signal(int number) const;

    MariaDbTestServer server;

private:
    bool script(const QString& name, const QStringList& arguments = {}) const;

    QString m_folder;
    bool m_started = false;
};

// Freezes the server until the scope ends, or until wakeAfterMs have passed.
class FrozenServer {
public:
    FrozenServer(PrivateMariaDb& mariaDb, int wakeAfterMs);
    ~FrozenServer();
    FrozenServer(const FrozenServer&) = delete;
    FrozenServer& operator=(const FrozenServer&) = delete;

private:
    PrivateMariaDb& m_mariaDb;
    std::thread m_waker;
};

// A test on a private server whose database holds one small table of winnings
// (Vincite: id, Nome), with a connection open on it.
class PrivateServerTest : public TempDirTest {
protected:
    // Starts the server and opens the database with the connection string's
    // extra options (such as "ReadTimeout=2;").
    void startWith(const QString& database, const QString& options = {});
    void TearDown() override;

    void save(const QString& name) const;
    QStringList names() const;

    PrivateMariaDb mariaDb;
    platform::db::ConnectionPtr db;
};
