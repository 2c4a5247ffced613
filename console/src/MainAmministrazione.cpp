/*
 * Starts the console by storing the command-line text and the executable's folder in the shared
 * state, then creating and showing the login window. A suite error, or any other standard
 * exception thrown on the way, ends in an error box with no icon and a false result.
 */
#include "console/src/MainAmministrazione.h"

#include "console/src/FrmAmministrazione.h"
#include "console/src/ProgramState.h"
#include "platform/errors/Error.h"
#include "platform/process/Process.h"
#include "platform/ui/ErrorBox.h"
#include "platform/ui/MessageService.h"

#include <exception>

namespace amministrazione {

namespace {

// Error number of a C++ failure that is not one of the suite's own.
constexpr int kInternalError = 51;

} // namespace

bool Main(ProgramState& state, const QStringList& arguments, const QString& executableFolder)
{
    try {
        state.RigaComando = platform::process::commandLineText(arguments);
        state.executableFolder = executableFolder;
        (new FrmAmministrazione(state))->show();
        return true;
    } catch (const platform::Error& e) {
        platform::ui::showError(e, {.icon = platform::ui::Icon::None});
    } catch (const std::exception& e) {
        // A standard exception is wrapped in the suite's error type, so the same box shows its
        // text.
        platform::ui::showError(platform::Error(kInternalError, QString::fromLocal8Bit(e.what())),
                                {.icon = platform::ui::Icon::None});
    }
    return false;
}

} // namespace amministrazione
