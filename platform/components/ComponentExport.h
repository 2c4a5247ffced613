#pragma once
// What every component library exports. A library lists its classes once:
//
//   BRX_COMPONENT_LIBRARY(
//       { "TorVincite.Configura", [] () -> QObject* { return new torvincite::Configura; } })
//
// which defines the C entry points below: creation by ProgID, self-registration
// and unregistration into the registry file of the folder the library lies in,
// and the library's version (the project's major, minor and revision).
#include <QObject>
#include <initializer_list>

namespace platform::components {

struct ClassEntry {
    const char* progId;
    QObject* (*factory)();
};

// Implementations behind the macro (in brx_components).
QObject* createFromTable(const ClassEntry* begin, const ClassEntry* end, const char* progId);
int registerTable(const ClassEntry* begin, const ClassEntry* end, const void* addressInLibrary);
int unregisterTable(const ClassEntry* begin, const ClassEntry* end, const void* addressInLibrary);

} // namespace platform::components

// Entry points a component library exports (looked up with QLibrary::resolve).
#define BRX_ENTRY_CREATE "BrxCreateObject"
#define BRX_ENTRY_REGISTER "DllRegisterServer"
#define BRX_ENTRY_UNREGISTER "DllUnregisterServer"
#define BRX_ENTRY_VERSION "BrxComponentVersion"

#define BRX_COMPONENT_LIBRARY(...)                                                                 \
    namespace {                                                                                    \
    const ::platform::components::ClassEntry brxClassTable[] = {__VA_ARGS__};                      \
    }                                                                                              \
    extern "C" Q_DECL_EXPORT QObject* BrxCreateObject(const char* progId)                          \
    {                                                                                              \
        return ::platform::components::createFromTable(std::begin(brxClassTable),                 \
                                                        std::end(brxClassTable), progId);         \
    }                                                                                              \
    extern "C" Q_DECL_EXPORT int DllRegisterServer()                                               \
    {                                                                                              \
        return ::platform::components::registerTable(std::begin(brxClassTable),                   \
                                                      std::end(brxClassTable),                     \
                                                      reinterpret_cast<const void*>(&DllRegisterServer)); \
    }                                                                                              \
    extern "C" Q_DECL_EXPORT int DllUnregisterServer()                                             \
    {                                                                                              \
        return ::platform::components::unregisterTable(std::begin(brxClassTable),                 \
                                                        std::end(brxClassTable),                   \
                                                        reinterpret_cast<const void*>(&DllUnregisterServer)); \
    }                                                                                              \
    extern "C" Q_DECL_EXPORT void BrxComponentVersion(int* major, int* minor, int* revision)       \
    {                                                                                              \
        *major = BRX_VERSION_MAJOR;                                                                \
        *minor = BRX_VERSION_MINOR;                                                                \
        *revision = BRX_VERSION_PATCH;                                                             \
    }
