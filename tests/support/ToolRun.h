#pragma once
// Runs a real program (zip, unzip, openssl, python3, a built tool) to its end.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

struct ToolRun {
    int exitCode = -1; // -1: it did not start, crashed or took longer than three minutes
    QByteArray out;
    QByteArray err;
};

// `inChild` runs in the child between fork and exec (limits, signal dispositions).
ToolRun runTool(const QString& program, const QStringList& arguments, const QString& workingFolder = {},
                const std::function<void()>& inChild = {});
