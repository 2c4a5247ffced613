#pragma once
// One run at a time per backup folder: an exclusive flock on a file in it,
// released when the process ends however it ends.
#include <QDateTime>
#include <QString>

namespace torbackup {

class RunLock {
public:
    // Foreign: a file of that name is there that is not the program's own (a
    // link, another user's file, one with another name): in a shared folder
    // anybody could hold it and stop every backup.
    enum State { Held, Busy, Unavailable, Foreign };

    // Tries once, without waiting. Unavailable: the lock file cannot be opened.
    explicit RunLock(const QString& folder);
    ~RunLock();
    State state() const { return m_state; }
    QString fileName() const { return m_file; }
    // Busy: the process that holds the lock and when it started, from the
    // kernel's table of locks; 0 and an invalid time when that cannot be told.
    qint64 holder() const { return m_holder; }
    QDateTime heldSince() const { return m_since; }

    RunLock(const RunLock&) = delete;
    RunLock& operator=(const RunLock&) = delete;

private:
    QString m_file;
    int m_fd = -1;
    State m_state = Unavailable;
    qint64 m_holder = 0;
    QDateTime m_since;
};

} // namespace torbackup
