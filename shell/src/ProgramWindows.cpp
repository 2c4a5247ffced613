/*
 * Marks windows closed by the program with a dynamic property their close handlers can test, and
 * ends the program through a replaceable handler that falls back to an immediate exit.
 */
#include "shell/src/ProgramWindows.h"

#include "platform/ui/WindowPlacement.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>

namespace varello {

namespace {

const char* const kUnloading = "brxScaricata";

EndProgramHandler& handler()
{
    static EndProgramHandler current;
    return current;
}

} // namespace

void unloadWindow(QWidget* window)
{
    if (!window)
        return;
    window->setProperty(kUnloading, true);
    window->close();
}

void unloadWindow(const QString& objectName)
{
    // Matches are collected first, as QPointers, because closing may delete a window or change the
    // top-level list; a window deleted meanwhile turns null and the single-window overload skips
    // it.
    QList<QPointer<QWidget>> windows;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->objectName() == objectName)
            windows << window;
    }
    for (const QPointer<QWidget>& window : windows)
        unloadWindow(window.data());
}

bool unloadedByProgram(const QWidget* window)
{
    return window && window->property(kUnloading).toBool();
}

void centreWindow(QWidget* window)
{
    platform::ui::centreOnScreen(window);
}

void endProgram(int exitCode)
{
    if (handler()) {
        handler()(exitCode);
        return;
    }
    // The suite's End: the windows, timers and objects still alive are not
    // unwound; everything that had to be stored is stored by now.
    std::fflush(nullptr);
    // Unlike exit, no atexit function or static destructor runs here.
    std::_Exit(exitCode);
}

EndProgramHandler setEndProgramHandler(EndProgramHandler replacement)
{
    EndProgramHandler previous = std::move(handler());
    handler() = std::move(replacement);
    return previous;
}

} // namespace varello
