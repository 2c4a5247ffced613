/*
 * Runs the updater's start-up and holds helpers its windows share. Main resets the run flags in
 * ProgramState, takes the program folder from the command line, opens the connections, makes the
 * temp folder and runs the login modally. Only an accepted login yields the wizard, which Main
 * returns already shown for the caller to keep alive. The recordset openers need an open
 * connection in ProgramState, and CaricaModuli fills a tree from the fixed module table.
 */
#include "updater/app/ModTidewell.h"

#include "platform/errors/Error.h"
#include "platform/paths/Paths.h"
#include "platform/process/Process.h"
#include "platform/settings/Settings.h"
#include "platform/ui/MessageService.h"
#include "updater/app/FrmAggiornamento.h"
#include "updater/app/FrmLogin.h"
#include "updater/app/Module2.h"
#include "updater/app/StagesUpdateRun.h"
#include "updater/app/ProgramState.h"

#include <QTreeWidget>

#include <cstdio>
#include <cstdlib>

Q_LOGGING_CATEGORY(lcTidewell, "brixola.tidewell", QtWarningMsg)

namespace tidewell {

namespace {

struct Modulo {
    const char* key;
    const char* text;
    int image;
    const char* description;
};

const Modulo kModuli[] = {
    {"P", "Base", 5, "Gestione registro vincite base"},
    {"C", "Completa", 2, "Gestione registro della clientela completo"},
    {"S", "Scanner", 9, "Gestione automatica scanner"},
    {"E", "Email", 16, "Invio automatico Email"},
};

} // namespace

void endProgramAtOnce(int exitCode)
{
    // The windows, timers and connections still alive are not unwound: nothing
    // is left to store, and the kernel drops the system lock with the process.
    std::fflush(nullptr);
    // _Exit skips atexit handlers and static destructors, so the fflush above is the only thing
    // that writes buffered C stream output.
    std::_Exit(exitCode);
}

std::optional<QString> programFolderFromCommandLine(const QString& commandLine)
{
    const qsizetype comma = commandLine.indexOf(QLatin1Char(','));
    if (comma < 0)
        return std::nullopt;
    const QString folder = commandLine.left(comma);
    // Example: "C:/App,x" gives "C:/App" with "/" appended. ",x" or "ab,x" leaves fewer than 3
    // characters, so the fixed program folder is used instead.
    if (folder.size() < 3)
        return platform::settings::fixedProgramFolder();
    return platform::paths::withTrailingSeparator(folder);
}

StartOutcome Main(ProgramState& state, const QStringList& arguments)
{
    state.loginAccepted = false;
    state.allOk = true;
    state.structureArrived = false;

    const std::optional<QString> folder = programFolderFromCommandLine(platform::process::commandLineText(arguments));
    if (!folder) {
        platform::ui::MsgBox(QStringLiteral("Chiamata di routine o argomento non validi"));
        return {EXIT_FAILURE, nullptr};
    }
    state.percorso = *folder;
    qCInfo(lcTidewell) << "program folder" << state.percorso;

    ApriDatabase(state); // a failure has been shown: the login still opens
    if (platform::paths::ensureFolder(state.percorso, QStringLiteral("temp")).isEmpty())
        qCWarning(lcTidewell) << "cannot create the temp folder of" << state.percorso;

    {
        // The enclosing scope destroys the login window before the wizard is built.
        FrmLogin login(state);
        qCInfo(lcTidewell) << "login window";
        login.exec();
    }
    if (!state.loginAccepted)
        return {EXIT_SUCCESS, nullptr};

    // The wizard gets its own StagesUpdateRun over the same state. Ownership passes to the caller,
    // which must keep the pointer for the window to stay open.
    auto wizard = std::make_unique<FrmAggiornamento>(state, std::make_unique<StagesUpdateRun>(state));
    wizard->show();
    return {EXIT_SUCCESS, std::move(wizard)};
}

platform::db::RecordsetPtr ApriRecordset(ProgramState& state, const QString& sql, const QVariantList& values)
{
    return platform::db::requireOpen(state.sistema).openRecordset(sql, values);
}

platform::db::RecordsetPtr ApriRecordsetDitta(ProgramState& state, const QString& sql, const QVariantList& values)
{
    return platform::db::requireOpen(state.ditta).openRecordset(sql, values);
}

void CaricaModuli(QTreeWidget* list, const std::function<QIcon(int)>& image)
{
    list->clear();
    for (const Modulo& modulo : kModuli) {
        try {
            // The icon is fetched before the row is created, so a number that throws adds no
            // half-built row; the error is shown and the loop goes on.
            const QIcon icon = image(modulo.image);
            auto* row = new QTreeWidgetItem(list);
            row->setData(0, Qt::UserRole, QString::fromLatin1(modulo.key));
            row->setText(0, QString::fromUtf8(modulo.text));
            row->setIcon(0, icon);
            row->setText(1, QString::fromUtf8(modulo.description));
            row->setCheckState(0, Qt::Checked);
        } catch (const platform::Error& e) {
            platform::ui::MsgBox(e.description(), platform::ui::Button::Ok, platform::ui::Icon::None, {}, {}, list);
        }
    }
}

} // namespace tidewell
