#pragma once
// The module launcher: takes a menu code, reads its row of the menu tables through
// the host object and acts on its column "esecuzione": starts a plug-in through
// its Configura, starts an object's search, or starts a program of bin/ with one
// of the fixed argument forms. The main program and the winnings module share it.
#include <QString>
#include <functional>

class QWidget;

namespace platform::host {
class Applicazione;
}

namespace platform::launcher {

// The main program's launcher, or the winnings module's copy (program folder from
// the host, type 6 only starts its program, type 9 does nothing).
enum class Variant { MainProgram, WinningsModule };

struct LauncherContext {
    platform::host::Applicazione* host = nullptr;
    Variant variant = Variant::MainProgram;
    // The main program's folder (ending in "/"); empty: the host's percorso.
    QString percorso;
    // The main program's session company code (type 9).
    QString codiceDitta;
    // Type 6 of the main program: opens the close window.
    std::function<void()> closeProgram;
    // Parent of the boxes shown.
    QWidget* parent = nullptr;
};

// Menu code text: "Vincite", or "Vincite,<preferred flag>,<customised flag>".
// codicePlugin is handed to a plug-in of type 1 or 3 as its Codice (callers pass 0).
void EseguiComando(const LauncherContext& context, const QString& menuCode,
                   const QString& codicePlugin = QStringLiteral("0"));

// Support telephone number of the "function not available" box.
inline constexpr const char* kTelefonoAssistenza = "0422 000000";

} // namespace platform::launcher
