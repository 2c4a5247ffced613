/*
 * Hands out the one ValoriLibreria, built on first call and shared.
 */
#include "frame/ValoriLibreria.h"

namespace frame {

ValoriLibreria& valori()
{
    static ValoriLibreria values;
    return values;
}

} // namespace frame
