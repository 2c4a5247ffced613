/*
 * Exports snooper, which includes the library's own Secret header and returns secret directly.
 */
#include "lib/Secret.h"

extern "C" int snooper() { return secret(); }
