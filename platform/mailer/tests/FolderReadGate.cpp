/*
 * Holds a folder's reads until a test step has run. The constructor opens a fanotify group of
 * content class and marks the folder for access permission events, including those on the
 * directory itself. It also makes a pipe whose write end stops the worker thread; answerReads runs
 * on that thread for the gate's whole life. Each permission event is counted, handed to the test's
 * step and then allowed, so the process reading the folder stays blocked while the step runs. The
 * destructor writes one byte to the pipe, joins the thread and closes every descriptor.
 */
#include "FolderReadGate.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/fanotify.h>
#include <unistd.h>

FolderReadGate::FolderReadGate(const QString& folder, std::function<void(int read)> beforeAllowing)
    : m_beforeAllowing(std::move(beforeAllowing))
{
    m_fanotify = ::fanotify_init(FAN_CLASS_CONTENT | FAN_CLOEXEC, O_RDONLY | O_CLOEXEC);
    // On either failure m_fanotify is left at -1 and no thread starts, so isWatching tells the
    // test that the folder is not held.
    if (m_fanotify < 0) {
        ADD_FAILURE() << "fanotify_init: " << std::strerror(errno) << " (the test runs as root)";
        return;
    }
    if (::fanotify_mark(m_fanotify, FAN_MARK_ADD, FAN_ACCESS_PERM | FAN_ONDIR, AT_FDCWD,
                        QFile::encodeName(folder).constData())
            != 0
        || ::pipe2(m_stop, O_CLOEXEC) != 0) {
        ADD_FAILURE() << "cannot watch " << folder.toStdString() << ": " << std::strerror(errno);
        ::close(m_fanotify);
        m_fanotify = -1;
        return;
    }
    m_thread = std::thread([this] { answerReads(); });
}

FolderReadGate::~FolderReadGate()
{
    if (m_thread.joinable()) {
        [[maybe_unused]] const ssize_t written = ::write(m_stop[1], "x", 1);
        m_thread.join();
    }
    for (int fd : {m_stop[0], m_stop[1], m_fanotify}) {
        if (fd >= 0)
            ::close(fd);
    }
}

void FolderReadGate::answerReads()
{
    int reads = 0;
    alignas(fanotify_event_metadata) char buffer[4096];
    for (;;) {
        pollfd watched[2] = {{m_fanotify, POLLIN, 0}, {m_stop[0], POLLIN, 0}};
        if (::poll(watched, 2, -1) < 0 && errno != EINTR)
            return;
        // The stop byte ends the loop before any pending event is answered.
        if (watched[1].revents != 0)
            return;
        if ((watched[0].revents & POLLIN) == 0)
            continue;
        const ssize_t length = ::read(m_fanotify, buffer, sizeof buffer);
        if (length <= 0)
            continue;
        auto* event = reinterpret_cast<fanotify_event_metadata*>(buffer);
        for (ssize_t left = length; FAN_EVENT_OK(event, left); event = FAN_EVENT_NEXT(event, left)) {
            if (event->mask & FAN_ACCESS_PERM) {
                // Reads are numbered from 1 across every event of the gate's life.
                m_beforeAllowing(++reads);
                const fanotify_response allow{event->fd, FAN_ALLOW};
                [[maybe_unused]] const ssize_t written = ::write(m_fanotify, &allow, sizeof allow);
            }
            if (event->fd >= 0)
                ::close(event->fd);
        }
    }
}
