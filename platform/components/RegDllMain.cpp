// regsvr32 [/s] [/u] <library>: runs a component library's self-registration
// (or unregistration) and reports the outcome in a box unless /s is given.
#include "platform/components/ComponentExport.h"
#include "platform/components/ComponentRegistry.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/ProgramStart.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

// Exit codes of the system's registration program.
enum ExitCode { Success = 0, BadArguments = 1, CannotLoad = 3, NoEntryPoint = 4, RegistrationFailed = 5 };

// An option is exactly two characters, a '/' or '-' followed by one letter: "/u", "-S".
bool isOption(const QString& argument)
{
    return argument.size() == 2 && (argument.at(0) == QLatin1Char('/') || argument.at(0) == QLatin1Char('-'));
}

// Scans the raw argv because it must decide which application class to build, before
// QCoreApplication::arguments() exists.
bool silentRequested(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if ((argv[i][0] == '/' || argv[i][0] == '-') && (argv[i][1] == 's' || argv[i][1] == 'S')
            && argv[i][2] == '\0')
            return true;
    }
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    // A silent registration shows nothing, so it needs no display.
    std::unique_ptr<QCoreApplication> app;
    if (silentRequested(argc, argv))
        app = std::make_unique<QCoreApplication>(argc, argv);
    else
        app = std::make_unique<QApplication>(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("RegSvr32"));
    platform::ui::startProgram(*app);
    platform::ui::installFromEnvironment();

    using platform::ui::Icon;
    bool silent = false;
    bool unregister = false;
    QString library;
    QString badArgument;
    // Options count only before the library. After it any further argument, even "/s", is a bad
    // argument. "/s /u lib" and "/U /S lib" are equivalent.
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    for (const QString& argument : arguments) {
        if (library.isEmpty() && isOption(argument)) {
            const QChar option = argument.at(1).toLower();
            if (option == QLatin1Char('s'))
                silent = true;
            else if (option == QLatin1Char('u'))
                unregister = true;
            else
                badArgument = argument;
        } else if (library.isEmpty()) {
            library = argument;
        } else {
            badArgument = argument;
        }
    }
    // Returns the exit code so each case can return report(...) directly. The box is skipped when
    // silent, but the code still reflects the result.
    const auto report = [&](const QString& text, Icon icon, int code) {
        if (!silent)
            platform::ui::MsgBox(text, platform::ui::Button::Ok, icon);
        return code;
    };
    // The message quotes only the last bad argument. With no library at all, for instance "/u"
    // alone, it quotes an empty string and exits with BadArguments (1).
    if (!badArgument.isEmpty() || library.isEmpty())
        return report(QStringLiteral("Parametro non riconosciuto: \"%1\"\r\rUso: regsvr32 [/u] [/s] libreria")
                          .arg(badArgument),
                      Icon::Critical, BadArguments);

    // The entry's name appears in the success and failure texts, e.g. "DllRegisterServer in
    // /…/TestAlpha.so riuscito.".
    const QString entry = QString::fromLatin1(unregister ? BRX_ENTRY_UNREGISTER : BRX_ENTRY_REGISTER);
    const QString path = QFileInfo(library).absoluteFilePath();
    using platform::components::RegistrationResult;
    QString reason;
    // Relative library paths are made absolute first, since loadLibrary caches by absolute path.
    // The 10000 ms limit matches registerLibrary's default.
    switch (platform::components::registerLibrary(path, unregister, 10000, &reason)) {
    case RegistrationResult::Done:
        return report(QStringLiteral("%1 in %2 riuscito.").arg(entry, library), Icon::Information, Success);
    case RegistrationResult::CannotLoad:
        return report(QStringLiteral("Impossibile caricare il modulo \"%1\".\rFile inesistente o danneggiato.")
                          .arg(library),
                      Icon::Critical, CannotLoad);
    case RegistrationResult::NoEntryPoint:
        return report(QStringLiteral("Il modulo \"%1\" è stato caricato ma il punto di ingresso %2 non è stato trovato.")
                          .arg(library, entry),
                      Icon::Critical, NoEntryPoint);
    case RegistrationResult::Failed:
        return report(QStringLiteral("Il modulo \"%1\" è stato caricato ma la chiamata a %2 non è riuscita.")
                              .arg(library, entry)
                          + (reason.isEmpty() ? QString() : QStringLiteral("\r") + reason),
                      Icon::Critical, RegistrationFailed);
    // report's return value is ignored here: the exit goes through _Exit below instead of
    // returning from main.
    case RegistrationResult::TimedOut:
        report(QStringLiteral("Il modulo \"%1\" è stato caricato ma la chiamata a %2 non è terminata in tempo.")
                   .arg(library, entry),
               Icon::Critical, RegistrationFailed);
        // The entry still runs on its thread inside the library: leave without
        // running the program's teardown under it.
        std::fflush(nullptr);
        // _Exit skips static destructors and atexit handlers, so buffered output is flushed by
        // hand first.
        std::_Exit(RegistrationFailed);
    }
    // Reached only for a value outside the five listed in the enum.
    return RegistrationFailed;
}
