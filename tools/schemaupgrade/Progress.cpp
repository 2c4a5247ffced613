#include "tools/schemaupgrade/Progress.h"

namespace schemora {

void Progress::moveTo(int newValue)
{
    yieldToRepaint();
    setPosition(newValue);
    yieldToRepaint();
}

int stagePosition(int base, int span, int row, int rows)
{
    if (rows <= 0)
        return base;
    // riga / righe lies in [0, 1]: it rounds to 1 only above one half.
    return base + (2 * row > rows ? span : 0);
}

} // namespace schemora
