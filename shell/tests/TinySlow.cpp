// A component library whose self-registration takes two seconds.
#include "platform/components/ComponentExport.h"
#include "tests/support/TestConfigura.h"

#include <chrono>
#include <thread>

// A test component library that creates a TestConfigura for any progId, null included. Its
// registration entry point sleeps two seconds and then returns 0.
extern "C" Q_DECL_EXPORT QObject* BrxCreateObject(const char*)
{
    return new fixture::TestConfigura;
}
extern "C" Q_DECL_EXPORT int DllRegisterServer()
{
    std::this_thread::sleep_for(std::chrono::seconds(2));
    return 0;
}
extern "C" Q_DECL_EXPORT int DllUnregisterServer() { return 0; }
