/*
 * Reaches the library header by a path that climbs above its folder, then exports climbs returning
 * greeting.
 */
#include "../lib/Greeting.h"

extern "C" int climbs() { return greeting(); }
