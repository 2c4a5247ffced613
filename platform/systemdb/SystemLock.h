#pragma once
// The lock that tells whether a program of the suite holds the system database:
// every program keeps a shared flock on a file beside it (Licenza.mdb.lock) for
// as long as its system connection is open, and the updater proves that no other
// program holds it by taking that lock exclusively for a moment. The database
// file itself is never locked: SQLite keeps its own locks there.
#include <QString>
#include <memory>

namespace platform::systemdb {

// "Impossibile utilizzare '...'; file già in uso.": the lock is held elsewhere.
inline constexpr int kInUse = 3045;
// The lock file cannot be created or opened.
inline constexpr int kLockFileError = 75;
// How long a shared lock waits for a moment's exclusive holder.
inline constexpr int kSharedWaitMs = 2000;

class SystemLock {
public:
    // The lock file of a system database: its path with ".lock" appended.
    static QString fileFor(const QString& databaseFile);

    // Takes the shared lock, waiting at most waitMs while another process holds
    // it exclusively. Throws platform::Error (kInUse, kLockFileError).
    static std::unique_ptr<SystemLock> shared(const QString& databaseFile, int waitMs = kSharedWaitMs);

    // Takes the lock exclusively without waiting and releases it at once: returns
    // when no other process holds the database; throws platform::Error (kInUse,
    // naming the lock file) when one does, or kLockFileError.
    static void checkExclusiveUse(const QString& databaseFile);

    ~SystemLock();
    SystemLock(const SystemLock&) = delete;
    SystemLock& operator=(const SystemLock&) = delete;

private:
    explicit SystemLock(int descriptor) : m_descriptor(descriptor) {}
    int m_descriptor;
};

} // namespace platform::systemdb
