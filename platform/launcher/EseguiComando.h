#pragma once
// The module launcher: takes a menu code, reads its row of the menu tables and
// acts on its column "esecuzione": starts a plug-in through its Configura, starts
// an object's search, or starts a program of bin/ with one of the fixed argument
// forms. The main program, the winnings module and the console share it.
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <memory>

class QWidget;

namespace platform::host {
class Applicazione;
}

namespace platform::db {
class Recordset;
}

namespace platform::launcher {

// The main program's launcher, the winnings module's copy (program folder from
// the host, type 6 only starts its program, type 9 does nothing), or the
// console's (no session host: the row always from its own menu database, a fresh
// host for every plug-in; types 2, 7, 9 and 20 do nothing).
enum class Variant { MainProgram, WinningsModule, Console };

struct LauncherContext {
    // The session's host (main program, winnings module).
    platform::host::Applicazione* host = nullptr;
    Variant variant = Variant::MainProgram;
    // The program folder of the main program and the console (ending in "/");
    // empty: the host's percorso.
    QString percorso;
    // The main program's session company code (type 9).
    QString codiceDitta;
    // Type 6: the main program opens its close window; the console ends.
    std::function<void()> closeProgram;
    // The console: a statement with bound values on its menu database (throws
    // platform::Error), and a new host object, connected, for a plug-in or a
    // search it starts; the host outlives the plug-in, which keeps it.
    std::function<std::shared_ptr<platform::db::Recordset>(const QString& sql, const QVariantList& values)> menuRows;
    std::function<platform::host::Applicazione&()> newHost;
    // When set, a program the row starts (found in bin/, its arguments as the
    // row gives them) is handed to it and waited for, instead of being left to
    // run on its own: the console's manual backup. It throws platform::Error.
    std::function<void(const QString& program, const QStringList& arguments)> runAndWait;
    // Parent of the boxes shown.
    QWidget* parent = nullptr;
    // A plug-in is started modal (Modale "1"): the call returns once its form
    // has closed, so the caller can read again what the module changed.
    bool modal = false;
};

// Menu code text: "Vincite", or "Vincite,<preferred flag>,<customised flag>".
// codicePlugin is handed to a plug-in of type 1 or 3 as its Codice (callers pass 0).
void EseguiComando(const LauncherContext& context, const QString& menuCode,
                   const QString& codicePlugin = QStringLiteral("0"));

// Support telephone number of the "function not available" box.
inline constexpr const char* kTelefonoAssistenza = "0422 000000";

} // namespace platform::launcher
