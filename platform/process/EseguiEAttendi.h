#pragma once
// Shell-and-wait: the one procedure every program of the suite runs a child with
// when it depends on the child's work (the structure upgrader, the company
// creator, the mailer, a dump): it starts the program and waits until it has ended.
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace platform::process {

// Starts the program with its arguments (never through a shell; "folder,code" is
// one argument) and waits without a time limit. Inside a long job's window
// (ProgramWait::current(), platform/longjob) the window lives meanwhile and
// takes no other input; elsewhere (a program without windows) the thread simply
// waits. standardInput is written, then closed. A blank program starts nothing
// and returns 0 at once. Returns the child's exit code (crashed: -1), which
// callers may ignore. Throws platform::Error 53, without waiting, when the
// program cannot be started.
int EseguiEAttendi(const QString& program, const QStringList& arguments, const QByteArray& standardInput = {});

} // namespace platform::process
