/*
 * Runs the program's start as a fixed list of steps, then shows the splash modal. Each step reads
 * and fills the shared ProgramState, and every step after the first two resolves its paths under
 * state.percorso. An error from a step goes to one StartupErrorHandler, which either ends the
 * start-up or lets the next step run; the failed step is not run again. The repair flags live in
 * that handler, so each repair is started at most once per start.
 */
#include "shell/src/MainVarello.h"

#include "platform/components/ComponentRegistry.h"
#include "platform/errors/Error.h"
#include "platform/paths/Paths.h"
#include "platform/process/Process.h"
#include "platform/settings/Settings.h"
#include "platform/systemdb/SystemConnection.h"
#include "platform/ui/ErrorBox.h"
#include "platform/ui/MessageService.h"
#include "shell/src/ProgramState.h"
#include "shell/src/Startup.h"
#include "shell/src/frmSplash.h"

#include <QDir>
#include <QFileInfo>

#include <functional>

namespace varello {

using platform::Error;
namespace paths = platform::paths;

namespace {

const QString kHostProgId = QStringLiteral("BrixoApplicazione.Applicazione");
const QString kHostLibrary = QStringLiteral("BrixoApplicazione.dll");

// An error that is not one of the suite's own (a C++ exception).
constexpr int kInternalError = 51;

QString binFolderOf(const QString& programFolder)
{
    return paths::resolve(programFolder, QStringLiteral("bin"));
}

// The registry looks classes up in the program's bin folder. host stays null unless create sets
// it, and the next step checks that; the owning object is stored beside the interface pointer that
// refers into it.
void createHost(ProgramState& state)
{
    platform::host::Applicazione* host = nullptr;
    auto object = platform::components::ComponentRegistry(binFolderOf(state.percorso)).create(kHostProgId, host);
    state.hostObject = std::move(object);
    state.host = host;
}

// Negative error numbers pass unchanged, so the handler takes its unregistration path for them;
// any other number becomes DriverError with the same description.
void openSystemConnection(ProgramState& state)
{
    try {
        state.sistema = platform::systemdb::openSystemConnection(state.percorso);
    } catch (const Error& e) {
        // Opening a database fails with a driver error, whatever the cause.
        throw Error(e.number() < 0 ? e.number() : int(Error::DriverError), e.description());
    }
}

} // namespace

// Example: "/opt/app/bin/" is cleaned to "/opt/app/bin", whose parent gives "/opt/app/".
QString programFolderOf(const QString& executableFolder)
{
    const QString folder = QDir::cleanPath(QFileInfo(executableFolder).absoluteFilePath());
    return paths::withTrailingSeparator(QFileInfo(folder).path()); // the root stays the root
}

bool selectsFixedFolder(const QString& commandLine)
{
    return commandLine.compare(QLatin1String("Runtime"), Qt::CaseInsensitive) == 0
        || commandLine.compare(QLatin1String("Debug"), Qt::CaseInsensitive) == 0;
}

bool startPendingInstaller(const QString& programFolder)
{
    const QFileInfo archive(paths::resolve(programFolder, QStringLiteral("temp/Tidewell.exe.zip")));
    if (!archive.isFile() || archive.fileName().compare(QLatin1String("Tidewell.exe.zip"), Qt::CaseInsensitive) != 0)
        return false;
    // A utility that cannot be resolved throws; that, like a start that fails, is only logged and
    // gives false, and Main ignores the result either way.
    try {
        const QString installer = paths::binFile(binFolderOf(programFolder), QStringLiteral("utility.exe"));
        const bool started = platform::process::startDetached(installer, {programFolder});
        if (!started)
            qCWarning(lcStartup) << "the updater's installer could not be started:" << installer;
        return started;
    } catch (const Error& e) {
        qCWarning(lcStartup).noquote() << "the updater's installer could not be started:" << e.numberAndDescription();
        return false;
    }
}

QString StartupErrorHandler::hostLibrary() const
{
    return paths::binFile(binFolderOf(m_state.percorso), kHostLibrary);
}

StartupErrorHandler::Outcome StartupErrorHandler::repairOnce(bool& tried, const QStringList& switches,
                                                              const QString& question)
{
    using platform::ui::Button;
    // From the second call with the same flag on, nothing is run: Yes goes on, any other answer
    // ends the start-up.
    if (tried)
        return platform::ui::MsgBox(question, Button::Yes | Button::No, platform::ui::Icon::Question) == Button::Yes
            ? Outcome::GoOn
            : Outcome::End;
    tried = true;
    // The registration program is started without waiting, so the next step runs before it
    // finishes; a program that cannot be started or resolved is only logged and the outcome is
    // still GoOn.
    try {
        const QString program = paths::binFile(binFolderOf(m_state.percorso), QStringLiteral("regsvr32.exe"));
        if (!platform::process::startDetached(program, switches + QStringList{hostLibrary()}))
            qCWarning(lcStartup) << "the registration program could not be started:" << program;
    } catch (const Error& e) {
        qCWarning(lcStartup).noquote() << e.numberAndDescription();
    }
    return Outcome::GoOn;
}

StartupErrorHandler::Outcome StartupErrorHandler::handle(const Error& error)
{
    qCWarning(lcStartup).noquote() << "start-up error" << error.numberAndDescription();
    // CannotCreateObject is tested before the sign, so it always takes the registration path;
    // every other negative number shares the unregistration flag.
    if (error.number() == Error::CannotCreateObject)
        return repairOnce(m_registrationTried, {QStringLiteral("/s")},
                          QStringLiteral("Errore registrando la libreria. Proseguo?"));
    if (error.number() < 0)
        return repairOnce(m_unregistrationTried, {QStringLiteral("/u"), QStringLiteral("/s")},
                          QStringLiteral("Errore di automazione su libreria BrixoRicerche.dll. Proseguo?"));
    const platform::ui::ErrorBox box{.icon = platform::ui::Icon::None,
                                     .wording = platform::ui::ErrorWording::NumberBlankDescription};
    platform::ui::showError(error, box);
    return Outcome::End;
}

bool Main(ProgramState& state, const QStringList& arguments, const QString& executableFolder)
{
    // A scratch folder that cannot be made is no reason to stop.
    state.scratchFolder = paths::privateTempFolder(QStringLiteral("temp1"));
    state.commandLine = platform::process::commandLineText(arguments);

    StartupErrorHandler handler(state);
    // Order matters: the fixed folder replaces the computed one, and the installer, the host and
    // the connection all use the result.
    const std::function<void()> steps[] = {
        [&] { state.percorso = programFolderOf(executableFolder); },
        [&] {
            if (selectsFixedFolder(state.commandLine))
                state.percorso = platform::settings::fixedProgramFolder();
        },
        [&] { startPendingInstaller(state.percorso); },
        [&] { createHost(state); },
        [&] {
            if (!state.host)
                throw platform::objectNotSet();
            state.host->setPercorso(state.percorso);
        },
        [&] { openSystemConnection(state); },
    };
    // After GoOn the loop just runs the next step: if createHost failed, host is still null and
    // the following step throws objectNotSet, which reaches the handler as a second error.
    for (const auto& step : steps) {
        try {
            step();
        } catch (const Error& e) {
            if (handler.handle(e) == StartupErrorHandler::Outcome::End)
                return false;
        } catch (const std::exception& e) {
            // A standard exception becomes error 51 with its message read in the local 8-bit
            // encoding; any other thrown type is not caught here.
            if (handler.handle(Error(kInternalError, QString::fromLocal8Bit(e.what())))
                == StartupErrorHandler::Outcome::End)
                return false;
        }
    }

    // The splash starts from its first step; exec blocks until it closes, and true is returned
    // whatever it ended with.
    state.splashStep = 0;
    frmSplash splash(state);
    splash.exec();
    return true;
}

} // namespace varello
