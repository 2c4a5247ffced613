#pragma once
// Starting programs: always a program and an argument list, never a shell.
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace platform::process {

// Error number of a wait that ran out of time (the system's "time-out" error).
inline constexpr int TimedOut = 1460;

// Starts without waiting; false when the program could not be started.
bool startDetached(const QString& program, const QStringList& arguments,
                   const QString& workingFolder = {});

// Starts and waits (timeoutMs < 0: without limit); returns the exit code.
// Throws platform::Error when the program cannot be started (53) or times out
// (TimedOut; the program is killed). Crashed: -1. standardInput is written, then closed.
int runAndWait(const QString& program, const QStringList& arguments, int timeoutMs = -1,
               const QString& workingFolder = {}, const QByteArray& standardInput = {});

// A receiver's command-line text: its arguments joined by blanks.
QString commandLineText(const QStringList& arguments);

} // namespace platform::process
