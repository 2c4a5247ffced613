#pragma once
// Holds every read of a folder's listing until the test has had its turn: the
// folder is marked for fanotify's access permission event (as root, as CI runs),
// so each getdents(2) on it waits for this gate's answer. Before answering the
// nth read, the gate runs the test's step for n. A mark that cannot be made is a
// test failure, never a skip.
#include <QString>

#include <functional>
#include <thread>

class FolderReadGate {
public:
    FolderReadGate(const QString& folder, std::function<void(int read)> beforeAllowing);
    ~FolderReadGate();
    FolderReadGate(const FolderReadGate&) = delete;
    FolderReadGate& operator=(const FolderReadGate&) = delete;

    bool isWatching() const { return m_fanotify >= 0; }

private:
    void answerReads();

    std::function<void(int)> m_beforeAllowing;
    int m_fanotify = -1;
    int m_stop[2] = {-1, -1};
    std::thread m_thread;
};
