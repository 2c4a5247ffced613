#include "frame/LibraryValues.h"

namespace frame {

LibraryValues& valori()
{
    static LibraryValues values;
    return values;
}

} // namespace frame
