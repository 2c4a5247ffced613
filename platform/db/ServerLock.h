#pragma once
// A lock on a MariaDB server, named after the connection's database and what it
// guards, held by that connection until it is released or the connection ends
// (a program that dies lets it go with its connection). Programs of every
// installation that reach the same database exclude each other through it.
#include <QString>

#include <functional>

namespace platform::db {

class Connection;

class ServerLock {
public:
    // Waits for the lock: up to timeoutSeconds, or for ever when it is negative
    // (waiting, when given, is called once when another connection holds it).
    // Throws platform::Error when the time runs out or the server refuses.
    ServerLock(Connection& connection, const QString& purpose, int timeoutSeconds,
               const std::function<void()>& waiting = {});
    // Releases the lock; never throws.
    ~ServerLock();
    ServerLock(const ServerLock&) = delete;
    ServerLock& operator=(const ServerLock&) = delete;

    const QString& name() const { return m_name; }
    // True while the lock is still this connection's: false once the server
    // has let it go with the connection (closed as idle, killed, restarted),
    // or when the server does not answer. Never throws.
    bool held() const;

    // The server's name for the lock of purpose on database: at most 64
    // characters, a long database name standing in as its SHA-1.
    static QString nameFor(const QString& purpose, const QString& database);

private:
    Connection& m_connection;
    QString m_name;
};

} // namespace platform::db
