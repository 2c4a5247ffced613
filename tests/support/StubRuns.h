#pragma once
// The runs the tests' stub program recorded: one JSON array of its arguments a line
// in the file named by BRX_STUB_ARGS_FILE.
#include <QList>
#include <QString>
#include <QStringList>

// Waits (at most timeoutMs) until `count` runs are recorded; the runs found.
QList<QStringList> waitForStubRuns(const QString& argsFile, int count, int timeoutMs);
