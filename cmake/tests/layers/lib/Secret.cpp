/*
 * Defines secret as the fixed value 41, which greeting adds one to.
 */
#include "lib/Secret.h"

int secret() { return 41; }
