#pragma once
// Where callers get a new search window. By default it is the component
// KestraRicerca.Ricerca created through the component registry of the
// installation's bin/ folder; a test installs a factory of scripted windows
// instead (ScriptedSearchWindow.h).
#include "platform/search/RicercaInterface.h"

#include <QObject>
#include <functional>
#include <memory>

namespace platform::search {

inline constexpr char kSearchWindowProgId[] = "KestraRicerca.Ricerca";

// The object (owned) and its search window interface.
struct SearchWindowObject {
    std::unique_ptr<QObject> object;
    RicercaInterface* window = nullptr;
};

// binFolder: the installation's bin/ (the registry the window is created from).
using SearchWindowFactory = std::function<SearchWindowObject(const QString& binFolder)>;

// A new search window. Throws platform::Error 429 when it cannot be created.
SearchWindowObject createSearchWindow(const QString& binFolder);

// Replaces the factory for the whole process; returns the previous one. An
// empty factory restores creation through the component registry.
SearchWindowFactory setSearchWindowFactory(SearchWindowFactory factory);

} // namespace platform::search
