// A component whose self-registration hangs and whose unregistration fails.
#include <chrono>
#include <thread>

extern "C" __attribute__((visibility("default"))) int DllRegisterServer()
{
    std::this_thread::sleep_for(std::chrono::seconds(3));
    return 0;
}

extern "C" __attribute__((visibility("default"))) int DllUnregisterServer()
{
    return 1;
}
