#pragma once

#include <QLockFile>
#include <QString>

#include <functional>

namespace schemora {

// One run at a time on an installation: the scratch tables are shared by every
// run. Waits as long as another run holds the lock (waiting, when given, is
// called once when it must wait); a lock file nobody holds is taken over,
// whatever it holds: a program that is gone, one killed before writing its
// owner, garbage, another host's. Without the folder of the file there is no
// lock, and no wait. Throws platform::Error when the path holds what is no lock
// file (a folder, a link to nothing): no run could ever take it.
class RunLock {
public:
    explicit RunLock(const QString& file, const std::function<void()>& waiting = {});
    RunLock(const RunLock&) = delete;
    RunLock& operator=(const RunLock&) = delete;

private:
    QLockFile m_lock;
};

} // namespace schemora
