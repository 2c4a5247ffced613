// The component library of the search window.
#include "platform/components/ComponentExport.h"
#include "platform/search/SearchWindow.h"

BRX_COMPONENT_LIBRARY({"KestraRicerca.Ricerca", []() -> QObject* { return new platform::search::SearchWindow; }})
