// A tiny component library: one class with the version 1.000.010.
#include "platform/components/ComponentExport.h"
#include "tests/support/TestConfigura.h"

#include <iterator>

BRX_COMPONENT_LIBRARY({TINY_PROGID, []() -> QObject* { return new fixture::TestConfigura; }})
