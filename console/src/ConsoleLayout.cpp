/*
 * Keeps the splitter between the side minimums and keeps the window at its minimum width.
 */
#include "console/src/ConsoleLayout.h"

#include <algorithm>
#include <cmath>

namespace amministrazione {

int splitterPosition(double x, int width)
{
    int splitter = static_cast<int>(std::lround(x));
    if (splitter < kSideMinimum)
        splitter = kSideMinimum;
    // Checked last, so in a window under 3000 wide the upper limit wins: a width of 2000 gives
    // 500.
    if (splitter > width - kSideMinimum)
        splitter = width - kSideMinimum;
    return splitter;
}

int keptWindowWidth(int width)
{
    return std::max(width, kWindowMinimumWidth);
}

} // namespace amministrazione
