/*
 * Returns one more than the library's secret value: 41 + 1 = 42.
 */
#include "lib/Greeting.h"

#include "lib/Secret.h"

int greeting() { return secret() + 1; }
