#pragma once
// One run at a time per backup folder: an exclusive flock on a file in it,
// released when the process ends however it ends.
#include <QString>

namespace torbackup {

class RunLock {
public:
    enum State { Held, Busy, Unavailable };

    // Tries once, without waiting. Unavailable: the lock file cannot be opened.
    explicit RunLock(const QString& folder);
    ~RunLock();
    State state() const { return m_state; }

    RunLock(const RunLock&) = delete;
    RunLock& operator=(const RunLock&) = delete;

private:
    int m_fd = -1;
    State m_state = Unavailable;
};

} // namespace torbackup
