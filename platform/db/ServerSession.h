#pragma once
// Who a connection's session is on the server: enough to tell, after the
// connection was lost, whether a new session reached the same server instance
// (the same server, not restarted since) and whether a session of that instance
// is still the very one this workstation opened.
#include <QString>
#include <QtGlobal>

namespace platform::db {

struct ServerSession {
    QString server;        // the server's host name, port and data folder
    qint64 started = 0;    // the server's start, in seconds since the epoch
    qulonglong id = 0;     // the session's id on that server
    QString client;        // the session's client address as the server sees it

    bool known() const { return !server.isEmpty() && id != 0; }
    bool sameServer(const ServerSession& other) const { return known() && server == other.server; }
    // The same server since the same start: its session ids are not given twice.
    // (The start is read as now minus the uptime, whole seconds apart.)
    bool sameInstance(const ServerSession& other) const
    {
        return sameServer(other) && qAbs(started - other.started) <= 1;
    }
};

} // namespace platform::db
