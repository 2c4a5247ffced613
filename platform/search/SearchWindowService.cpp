/*
 * Hands out new search windows: when a factory has been installed for the process it makes the
 * window, otherwise the component registry of binFolder creates it by its ProgId.
 */
#include "platform/search/SearchWindowService.h"

#include "platform/components/ComponentRegistry.h"

namespace platform::search {

namespace {

SearchWindowFactory& installedFactory()
{
    static SearchWindowFactory factory;
    return factory;
}

SearchWindowObject fromRegistry(const QString& binFolder)
{
    SearchWindowObject created;
    created.object = platform::components::ComponentRegistry(binFolder).create<RicercaInterface>(
        QString::fromLatin1(kSearchWindowProgId), created.window);
    return created;
}

} // namespace

SearchWindowObject createSearchWindow(const QString& binFolder)
{
    const SearchWindowFactory& factory = installedFactory();
    return factory ? factory(binFolder) : fromRegistry(binFolder);
}

SearchWindowFactory setSearchWindowFactory(SearchWindowFactory factory)
{
    // The old factory is moved out first so that it can be handed back to the caller for restoring
    // later.
    SearchWindowFactory previous = std::move(installedFactory());
    installedFactory() = std::move(factory);
    return previous;
}

} // namespace platform::search
