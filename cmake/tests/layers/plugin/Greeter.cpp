/*
 * Exports an unmangled greeter entry point that returns the library's greeting unchanged.
 */
#include "lib/Greeting.h"

extern "C" int greeter() { return greeting(); }
