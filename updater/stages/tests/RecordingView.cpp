/*
 * Counts each Next press and then runs the test's onMove hook, if one is set.
 */
#include "updater/stages/tests/RecordingView.h"

namespace stagestest {

void RecordingView::CmdAvanti_Click()
{
    ++moves;
    if (onMove)
        onMove();
}

} // namespace stagestest
