#pragma once

#include <QLockFile>
#include <QString>

namespace schemora {

// One run at a time on an installation: the scratch tables are shared by every
// run. Waits as long as another run holds the lock; a lock left by a program
// that is gone is taken over, whenever it died. Without the folder of the
// file there is no lock, and no wait.
class RunLock {
public:
    explicit RunLock(const QString& file);
    RunLock(const RunLock&) = delete;
    RunLock& operator=(const RunLock&) = delete;

private:
    QLockFile m_lock;
};

} // namespace schemora
