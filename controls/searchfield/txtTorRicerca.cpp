// The component library txtTorRicerca: the search field control registers
// itself as txtTorRicerca.TorRicerca, so the component check's ".ocx" row
// finds it; hosts link brx_searchfield and use the widget directly.
#include "controls/searchfield/TorRicerca.h"
#include "platform/components/ComponentExport.h"

BRX_COMPONENT_LIBRARY({"txtTorRicerca.TorRicerca", []() -> QObject* { return new txttorricerca::TorRicerca; }})
