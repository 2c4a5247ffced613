#include "lib/Greeting.h"

// Declared, defined nowhere: the plug-in would fail only when loaded.
int neverDefined();

extern "C" int forgetful() { return greeting() + neverDefined(); }
