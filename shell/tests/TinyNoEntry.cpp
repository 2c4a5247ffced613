// A library without the self-registration entry points.
#include "platform/components/ComponentExport.h"
#include "tests/support/TestConfigura.h"

extern "C" Q_DECL_EXPORT QObject* BrxCreateObject(const char*)
{
    return new fixture::TestConfigura;
}
