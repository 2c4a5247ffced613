#pragma once
// A run of the updater told apart from what a broken one leaves behind. The
// updater holds this lock (an exclusive flock on Licenza.mdb.update.lock) for as
// long as its run row stands in table Tidewell; the kernel drops it when the
// updater ends, however it ends. A run row whose lock nobody holds is an update
// that stopped halfway (the updater killed, the machine stopped): each file is the
// old one or the new one, but the installation may hold both, and the update must
// be run again.
#include <QString>
#include <memory>

namespace platform::systemdb {

class UpdateRunLock {
public:
    // Takes the lock of the installation's run. Throws platform::Error: another
    // updater holds it (kInUse), or the lock file cannot be opened.
    static std::unique_ptr<UpdateRunLock> hold(const QString& programFolder);
    // True while an updater of the installation runs.
    static bool isHeld(const QString& programFolder);

    ~UpdateRunLock();
    UpdateRunLock(const UpdateRunLock&) = delete;
    UpdateRunLock& operator=(const UpdateRunLock&) = delete;

private:
    explicit UpdateRunLock(int descriptor) : m_descriptor(descriptor) {}
    int m_descriptor;
};

// What a program says at its start about the run row of an update that stopped
// halfway: the day and the time it started, and the step it was at.
QString interruptedUpdateMessage(const QString& day, const QString& time, const QString& step);

// interruptedUpdateMessage for the run row left in table Tidewell of the system
// database, or an empty text: no row, or an updater is running. For the programs
// that read the system database only for this. Throws platform::Error: the system
// database cannot be read.
QString interruptedUpdateNotice(const QString& programFolder);

} // namespace platform::systemdb
