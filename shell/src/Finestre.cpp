/*
 * Lets the program close its windows in a way their close handlers can tell apart from the user
 * closing them, and ends the program through a handler that can be replaced. Closing by name first
 * collects the matching top-level windows, then closes each one through the pointer overload. That
 * overload sets the property that scaricataDalProgramma reads. FineProgramma calls the installed
 * handler if there is one; otherwise it flushes stdio and exits without unwinding.
 */
#include "shell/src/Finestre.h"

#include "platform/ui/WindowPlacement.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>

namespace varello {

namespace {

const char* const kUnloading = "brxScaricata";

FineProgrammaHandler& handler()
{
    static FineProgrammaHandler current;
    return current;
}

} // namespace

void ScaricaFinestra(QWidget* window)
{
    if (!window)
        return;
    window->setProperty(kUnloading, true);
    window->close();
}

void ScaricaFinestra(const QString& objectName)
{
    // QPointer guards against a window deleted while an earlier one closes. The pointer overload
    // returns on the null it then yields.
    QList<QPointer<QWidget>> windows;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->objectName() == objectName)
            windows << window;
    }
    for (const QPointer<QWidget>& window : windows)
        ScaricaFinestra(window.data());
}

bool scaricataDalProgramma(const QWidget* window)
{
    return window && window->property(kUnloading).toBool();
}

void CentraFinestra(QWidget* window)
{
    platform::ui::centreOnScreen(window);
}

void FineProgramma(int exitCode)
{
    if (handler()) {
        handler()(exitCode);
        return;
    }
    // The suite's End: the windows, timers and objects still alive are not
    // unwound; everything that had to be stored is stored by now.
    std::fflush(nullptr);
    std::_Exit(exitCode);
}

FineProgrammaHandler setFineProgrammaHandler(FineProgrammaHandler replacement)
{
    // The old handler is moved out before the new one is stored, and the caller can reinstall it
    // later.
    FineProgrammaHandler previous = std::move(handler());
    handler() = std::move(replacement);
    return previous;
}

} // namespace varello
