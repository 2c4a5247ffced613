#pragma once

#include <QLockFile>
#include <QString>

namespace schemora {

// One run at a time on an installation: the scratch tables are shared by every
// run. Waits as long as another run holds the lock; a lock left by a program
// that is gone is taken over, whenever it died.
class RunLock {
public:
    explicit RunLock(const QString& file);
    RunLock(const RunLock&) = delete;
    RunLock& operator=(const RunLock&) = delete;

    // False only when the lock file cannot be made at all (no Parametri folder).
    bool held() const { return m_held; }

private:
    QLockFile m_lock;
    bool m_held = false;
};

} // namespace schemora
