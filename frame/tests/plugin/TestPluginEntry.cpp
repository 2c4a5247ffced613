// The component table of a test plug-in: its Configura on the frame.
#include "frame/Configura.h"
#include "frame/tests/plugin/TestForm.h"
#include "platform/components/ComponentExport.h"

namespace frametest {

QObject* creaConfigura()
{
    return new frame::Configura({QStringLiteral(TEST_KEY), QStringLiteral(TEST_LIBRARY),
                                 []() -> QWidget* { return new TestForm; }});
}

} // namespace frametest

BRX_COMPONENT_LIBRARY({TEST_LIBRARY ".Configura", &frametest::creaConfigura})
