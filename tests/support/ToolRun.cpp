#include "tests/support/ToolRun.h"

#include <QProcess>

// A tool laying a company on the shared test server waits its turn behind the
// other tests' structure changes: seconds when idle, a minute and more on a loaded machine.
constexpr int kLongestRun = 180000;

ToolRun runTool(const QString& program, const QStringList& arguments, const QString& workingFolder,
                const std::function<void()>& inChild)
{
    QProcess process;
    if (!workingFolder.isEmpty())
        process.setWorkingDirectory(workingFolder);
    if (inChild)
        process.setChildProcessModifier(inChild);
    process.start(program, arguments);
    ToolRun run;
    if (!process.waitForStarted() || !process.waitForFinished(kLongestRun)) {
        process.kill();
        process.waitForFinished();
        run.err = process.errorString().toUtf8();
        return run;
    }
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    if (process.exitStatus() == QProcess::NormalExit)
        run.exitCode = process.exitCode();
    return run;
}
