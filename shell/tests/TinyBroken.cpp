// A component library whose self-registration reports a failure.
#include "platform/components/ComponentExport.h"
#include "tests/support/TestConfigura.h"

#include <cstring>

// A test component library that creates a TestConfigura only for the progId
// "TinyBroken.Configura", and returns null for any other progId or for null. Its registration and
// unregistration entry points both return 5.
extern "C" Q_DECL_EXPORT QObject* BrxCreateObject(const char* progId)
{
    return progId && std::strcmp(progId, "TinyBroken.Configura") == 0 ? new fixture::TestConfigura : nullptr;
}
extern "C" Q_DECL_EXPORT int DllRegisterServer() { return 5; }
extern "C" Q_DECL_EXPORT int DllUnregisterServer() { return 5; }
