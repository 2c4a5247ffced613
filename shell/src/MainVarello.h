#pragma once
// The start of the main program: scratch folder, program folder, the updater's
// pending installer, the host object, the system connection, then the splash.
#include <QLoggingCategory>
#include <QString>
#include <QStringList>

// The start-up's log (warnings by default; QT_LOGGING_RULES
// "brixola.varello.startup.info=true" shows each step).
Q_DECLARE_LOGGING_CATEGORY(lcStartup)

namespace platform {
class Error;
}

namespace varello {

struct ProgramState;

// The installation's folder, ending in "/": the programs lie in its bin/, so it
// is the parent of the executable's folder ("/" when that is the root).
QString programFolderOf(const QString& executableFolder);
// The whole command line is "Runtime" or "Debug" (any letter case).
bool selectsFixedFolder(const QString& commandLine);
// The whole command line is "Runtime" (any letter case).
bool isRuntime(const QString& commandLine);
// When temp/Tidewell.exe.zip waits in the program folder, starts bin/utility with
// the program folder as its one argument, without waiting. True when started.
bool startPendingInstaller(const QString& programFolder);

// The start-up's error handling: a class that cannot be created registers the
// host library once, a driver or automation error unregisters it once, and every
// other error ends the start-up after its box.
class StartupErrorHandler {
public:
    enum class Outcome { GoOn, End };
    explicit StartupErrorHandler(const ProgramState& state) : m_state(state) {}
    Outcome handle(const platform::Error& error);

private:
    QString hostLibrary() const;
    // The first time: runs the registration program on the host library with
    // these switches, without waiting, and goes on; later the question decides.
    Outcome repairOnce(bool& tried, const QStringList& switches, const QString& question);
    const ProgramState& m_state;
    bool m_registrationTried = false;
    bool m_unregistrationTried = false;
};

// Prepares the program-wide state and shows the splash modal; returns when the
// splash closes (true) or when the start-up ended without it (false).
bool Main(ProgramState& state, const QStringList& arguments, const QString& executableFolder);

} // namespace varello
