#pragma once
// The component registry: which library file gives which ProgID. It is the file
// "Componenti.reg" in the installation's bin/ folder, one "ProgID=library" line
// each; the library is the name of a file of bin/, nothing else. ProgIDs match
// without regard to case.
#include <QList>
#include <QObject>
#include <QString>
#include <memory>

namespace platform::components {

// Error number of a registry file that cannot be read, is garbled or cannot be
// written (add, remove, libraryFor); create() reports any of these as 429.
inline constexpr int RegistryFileError = 75;

struct ComponentVersion {
    int major = 0;
    int minor = 0;
    int revision = 0;
};

class ComponentRegistry {
public:
    // binFolder: the installation's bin/ (holds the registry file and libraries).
    explicit ComponentRegistry(const QString& binFolder);

    QString binFolder() const { return m_binFolder; }
    QString registryFile() const;

    // Library file (absolute) registered for a ProgID; empty when not registered.
    // Throws RegistryFileError when the registry file is unreadable or garbled,
    // or names for the ProgID anything but a file of bin/.
    QString libraryFor(const QString& progId) const;

    // Creates an object of the class. Throws platform::Error 429 when the ProgID is
    // not registered, its library is missing or cannot be loaded, or does not give
    // the class. The object has no parent; the caller owns it.
    std::unique_ptr<QObject> create(const QString& progId) const;

    // Typed creation: also 429 when the object lacks the interface.
    template <typename Interface>
    std::unique_ptr<QObject> create(const QString& progId, Interface*& typed) const
    {
        auto object = create(progId);
        typed = qobject_cast<Interface*>(object.get());
        if (!typed)
            throwNoInterface(progId);
        return object;
    }

    // Adds or removes ProgIDs of a library (what a library's self-registration
    // does). Throws platform::Error when the registry file cannot be written or
    // the library is not a file of bin/.
    void add(const QStringList& progIds, const QString& libraryFile);
    void remove(const QStringList& progIds);

    // Maps every registered library into the process ahead of its first use, so
    // a later create() finds it loaded; meant for a worker thread while the
    // program waits anyway. Creates nothing and reports nothing: a library that
    // does not load fails again, with its reason, where it is used.
    void preloadLibraries() const;

private:
    [[noreturn]] static void throwNoInterface(const QString& progId);
    QString m_binFolder;
};

// Loads a library and calls its self-registration (unregister = false) or
// unregistration entry on a separate thread, waiting at most timeoutMs.
// reason, when given, receives why a library could not be loaded or lacks the
// entry (the loader's own words), or why its entry failed when it said (the
// registry that could not be written); the same is logged.
enum class RegistrationResult { Done, CannotLoad, NoEntryPoint, TimedOut, Failed };
RegistrationResult registerLibrary(const QString& libraryFile, bool unregister, int timeoutMs = 10000,
                                   QString* reason = nullptr);

// The version a component library carries; false when it carries none (reason
// as for registerLibrary).
bool libraryVersion(const QString& libraryFile, ComponentVersion& version, QString* reason = nullptr);

} // namespace platform::components
